/*
 * Checks channel-based file access with DOS names and DOS line rules against real files in a test
 * directory. Tests put bytes there through dir_, drive the common:: functions on numbered
 * channels, and compare the lines, positions or bytes that come out. Refusals are checked by
 * running a body inside FatalNumber, which turns the thrown program exit and the report captured
 * in out_ back into an error number. Where host behaviour matters, a FaultyHostFiles is installed
 * with UseHostFiles before the open, to log calls or fail chosen ones. A fatal end closes the open
 * channels, so a test can go on using the same channel numbers afterwards.
 */
#include "common/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/channels.h"
#include "common/console.h"
#include "common/failure.h"
#include "common/program_end.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "tests/faulty_host_files.h"
#include "tests/run_program.h"
#include "tests/test_exit.h"
#include "tests/test_files.h"
#include "tests/test_services.h"

namespace {

using platform::HostAccess;

// getcwd with a null buffer and size 0 allocates the result itself, so the text is copied into a
// string first and the buffer is then released with free, not delete.
std::string WorkingDirectory() {
  char* path = getcwd(nullptr, 0);
  std::string text = path;
  std::free(path);
  return text;
}

// Counts path components by their first characters: a non-slash at the start or right after a
// slash. "/tmp/x" gives 2, doubled or trailing slashes add nothing, and "/" gives 0. Tests use it
// to build names with one ".." more than the working directory has levels.
int DepthOf(const std::string& path) {
  int depth = 0;
  for (size_t i = 0; i < path.size(); ++i)
    if (path[i] != '/' && (i == 0 || path[i - 1] == '/')) ++depth;
  return depth;
}

// Fixture for the file tests. FatalNumber relies on the fatal path throwing ProgramExited rather
// than ending the process, which lets one test provoke many fatal ends in a row.
class FilesTest : public ServicesTest {
 protected:
  // The error number of the fatal report that `body` ends in; -1 when it
  // does not end the program that way.
  int FatalNumber(const std::function<void()>& body) {
    // Drops earlier output, so the search below can only find a report that this body produced. It
    // also leaves exactly this report in out_ for callers that check its full text afterwards.
    out_.clear();
    try {
      body();
      return -1;
    } catch (const ProgramExited& exited) {
      // Fatal reports leave with code 255; an exit with another code is not counted as one, even
      // if it printed something.
      if (exited.code != 255) return -1;
    }
    size_t at = out_.find("Error ");
    if (at == std::string::npos) return -1;
    // Skips the six characters of "Error " and takes the two digits after them. The report pads
    // with a zero, so "Error 05 occurred" yields 5.
    return std::atoi(out_.substr(at + 6, 2).c_str());
  }

  // Reads a whole file on channel 1, which must be free before the call and is free again after
  // it. A fatal error inside passes through to the caller as ProgramExited.
  std::vector<std::string> ReadAllLines(const std::string& name) {
    common::OpenFile(name, 1, common::FileMode::kLineInput);
    std::vector<std::string> lines;
    std::string line;
    // The end has to be tested before each read, because ReadLine at the end of the file is fatal
    // error 62 rather than an empty line. This is also why an empty file gives an empty vector.
    while (!common::AtEnd(1)) {
      common::ReadLine(1, line);
      lines.push_back(line);
    }
    common::CloseFiles({1});
    return lines;
  }

  FaultyHostFiles host_;  // for tests that watch or break host calls
};

// Pins down how bytes become lines. A CR ends a line and takes a following LF with it, a lone LF
// is ordinary data, NUL is dropped, and 1Ah ends the file even in mid-line. So "a\r\r\nb" is "a",
// then an empty line ended by the second CR with its LF, then "b" without any terminator. The NUL
// case passes its length of 7, since a plain literal would stop at the first NUL.
TEST_F(FilesTest, LineReaderByteRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc", {"abc"}},
      {"a\nb\r\n", {"a\nb"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\x1a"
       "b\r\n",
       {"a"}},
      {"a\rb", {"a", "b"}},
      {"\r\n\r\n", {"", ""}},
      {std::string("\0a\0b\0\r\n", 7), {"ab"}},
      {"a\n\rb\r\nc", {"a\n\rb", "c"}},  // a CR right after an LF is kept
      {"a\n\n\r\rb", {"a\n\n\r", "b"}},  // only the first CR after LFs
      {"a\r\x1a", {"a"}},
      {"\x80\xfe\xff\r\n", {"\x80\xfe\xff"}},
      {"\x1a\r\n", {}},
      {"", {}},
  };
  // The same file is rewritten for each case, which works because ReadAllLines closes its channel.
  // The message prints the input with its control bytes escaped.
  for (const auto& c : cases) {
    dir_.Write("in.txt", c.bytes);
    EXPECT_EQ(ReadAllLines("in.txt"), c.lines) << testing::PrintToString(c.bytes);
  }
}

// Guards a scanner that looks at several bytes at a time: 8Dh and 8Ah are CR and LF with the top
// bit set, and must pass through as data.
TEST_F(FilesTest, SpecialBytesAtEveryOffsetOfAWord) {
  // NUL, LF and CR at each alignment, next to look-alike high bytes.
  std::string bytes;
  std::vector<std::string> expected;
  // The growing head and the tail of k % 9 bytes shift the special bytes to new offsets on each
  // round. For k = 10 the line is ten 8Dh, NUL, one 8Ah, LF, "c", ten 8Dh, CR LF.
  for (int k = 0; k < 24; ++k) {
    std::string head(static_cast<size_t>(k), '\x8d');
    std::string tail(static_cast<size_t>(k % 9), '\x8a');
    // The "c" matters at k = 0, where head is empty: without it the CR would follow the LF
    // directly, be kept as data, and no longer end the line.
    bytes += head + '\0' + tail + "\nc" + head + "\r\n";
    // Only the NUL and the closing CR LF disappear; the LF in the middle stays part of the line.
    expected.push_back(head + tail + "\nc" + head);
  }
  dir_.Write("in.txt", bytes);
  EXPECT_EQ(ReadAllLines("in.txt"), expected);
}

// A decision about a CR or LF can depend on the neighbouring byte, and here that neighbour lies in
// the next read-ahead. With the "a" at offset 65534, the second byte of each tail is the last one
// of the first read-ahead and the third byte opens the second.
TEST_F(FilesTest, LineEndsAcrossTheReadAheadBoundary) {
  // The byte at offset 65535 is the last of the first read-ahead.
  struct Case {
    std::string tail;  // starts at offset 65534
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},      // CR | LF
      {"a\n\rb\r\n", {"a\n\rb"}},  // LF | CR
      {"a\r\x1a\r\n", {"a"}},      // CR | 1Ah
      {"a\rb\r\n", {"a", "b"}},    // CR | other
  };
  std::string padding = Padding(65534);
  for (const auto& c : cases) {
    dir_.Write("in.txt", padding + c.tail);
    std::vector<std::string> lines = ReadAllLines("in.txt");
    ASSERT_GE(lines.size(), c.lines.size());
    // Drops the lines that the padding produced and keeps as many from the end as the case
    // expects. The assertion before it keeps the iterator arithmetic inside the vector.
    lines.erase(lines.begin(), lines.end() - static_cast<long>(c.lines.size()));
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.tail);
  }
}

// Positions count from 1 and name the byte the next read starts at. In this text "ab" CR LF fills
// 1 to 4, "cd" CR fills 5 to 7 and "xy" CR LF fills 8 to 11, so a lone CR advances by one and a CR
// LF by two.
TEST_F(FilesTest, PositionsStandAtTheNextLine) {
  dir_.Write("in.txt", "ab\r\ncd\rxy\r\n");
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  std::string line;
  std::vector<int32_t> positions;
  while (!common::AtEnd(1)) {
    positions.push_back(common::FilePosition(1));
    common::ReadLine(1, line);
  }
  // At the end the position is one past the last byte, 12 for a length of 11.
  positions.push_back(common::FilePosition(1));
  EXPECT_EQ(positions, (std::vector<int32_t>{1, 5, 8, 12}));
  EXPECT_EQ(common::FileLength(1), 11);

  // Position 6 is the "d" in the middle of the second line; nothing is aligned back to a line
  // start.
  common::SetFilePosition(1, 6);  // after the end, the next read starts exactly there
  EXPECT_FALSE(common::AtEnd(1));
  common::ReadLine(1, line);
  EXPECT_EQ(line, "d");
  EXPECT_EQ(common::FilePosition(1), 8);
  common::SetFilePosition(1, 1);
  common::ReadLine(1, line);
  EXPECT_EQ(line, "ab");
}

// The text is 198890 bytes, 138890 digits plus 60000 line-end bytes, so it takes more than three
// read-aheads of 65536. Positions must stay exact although the buffer behind them is refilled
// several times.
TEST_F(FilesTest, PositionsAcrossManyReadAheads) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += std::to_string(i) + "\r\n";
  dir_.Write("in.txt", text);
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  std::string line;
  int32_t expected = 1;
  for (int i = 0; i < 30000; ++i) {
    ASSERT_EQ(common::FilePosition(1), expected);
    common::ReadLine(1, line);
    ASSERT_EQ(line, std::to_string(i));
    expected += static_cast<int32_t>(line.size()) + 2;
  }
  EXPECT_TRUE(common::AtEnd(1));
  // rfind counts from 0 and file positions from 1, hence the added 1. The jump goes backwards from
  // the end, so it must also clear the end state.
  common::SetFilePosition(1, static_cast<int32_t>(text.rfind("29999") + 1));
  common::ReadLine(1, line);
  EXPECT_EQ(line, "29999");
}

// 32767 bytes is the longest line accepted. After 40000 bytes of padding such a line runs to
// offset 72767, so it has to be joined from two read-aheads.
TEST_F(FilesTest, LinesUpTo32767Bytes) {
  // The longest line spans the read-ahead boundary.
  dir_.Write("in.txt", Padding(40000) + std::string(32767, 'y') + "\r\n");
  std::vector<std::string> lines = ReadAllLines("in.txt");
  EXPECT_EQ(lines.back(), std::string(32767, 'y'));

  // One byte over the limit is fatal error 5. The file has no line end, so the length alone
  // triggers it.
  dir_.Write("long.txt", std::string(32768, 'y'));
  std::string line;
  common::OpenFile("long.txt", 1, common::FileMode::kLineInput);
  EXPECT_EQ(FatalNumber([&] { common::ReadLine(1, line); }), 5);
}

// The last two groups of the report tell where it happened: the first stands for the operation,
// here 0011 for reading a line, and the second is the channel number.
TEST_F(FilesTest, ReadingPastTheEndIsFatalAndNamesTheOperation) {
  dir_.Write("in.txt", "a\r\n");
  std::string line;
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  common::ReadLine(1, line);
  EXPECT_EQ(FatalNumber([&] { common::ReadLine(1, line); }), 62);
  EXPECT_EQ(out_, "\r\nError 62 occurred in module SEGMIT   at address 0011:0001\r\n");
}

// Block mode hands over raw bytes: 1Ah does not end the file and no line rules apply. The pattern
// repeats every 251 bytes, which does not divide 8192, so a block read from the wrong place would
// not match.
TEST_F(FilesTest, BlockReadsAt8192ByteBoundaries) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes += static_cast<char>(i % 251);  // 1Ah included
  dir_.Write("in.txt", bytes);
  common::OpenFile("in.txt", 1, common::FileMode::kBlock);
  EXPECT_EQ(common::FileLength(1), 10000);
  // The string's size is the number of bytes requested. The '?' filling shows that a short read
  // overwrites the rest of the block instead of leaving old contents there.
  std::string block(8192, '?');
  common::ReadBlock(1, 1, block);
  EXPECT_EQ(block, bytes.substr(0, 8192));
  EXPECT_FALSE(common::AtEnd(1));
  EXPECT_EQ(common::FilePosition(1), 8193);
  common::ReadBlock(1, 8193, block);
  // Only 10000 - 8192 = 1808 bytes remain, and the other 6384 are filled with NUL. The position
  // moves by the bytes really read, to 10001, not by the block size.
  EXPECT_EQ(block, bytes.substr(8192) + std::string(8192 - 1808, '\0'));
  EXPECT_TRUE(common::AtEnd(1));
  EXPECT_EQ(common::FilePosition(1), 10001);

  std::string empty;
  common::ReadBlock(1, 5, empty);  // nothing happens
  // A block of size 0 does not even move to the position it was given: 5 was asked for, yet the
  // position is unchanged.
  EXPECT_EQ(common::FilePosition(1), 10001);
  block.assign(3, '?');
  common::ReadBlock(1, 1, block);  // back to the start: no longer at end
  EXPECT_EQ(block, bytes.substr(0, 3));
  EXPECT_FALSE(common::AtEnd(1));
  common::CloseFiles({1});
}

// A pipe delivers its bytes in pieces and has no length to promise: lines
// come whole across the pieces, and its end is no cut.
TEST_F(FilesTest, LinesFromAPipeArriveInPiecesAndEndWithoutError) {
  // The pipe has an upper-case name and is opened below as "pipe.txt", so it goes through the same
  // name lookup as an ordinary file.
  ASSERT_EQ(mkfifo(dir_.Join("PIPE.TXT").c_str(), 0600), 0);
  std::string plain;
  for (int i = 0; i < 200; ++i) plain += "plain line " + std::to_string(i) + "\r\n";
  // The writer needs its own thread because opening a pipe waits for the other side. The flushes
  // and pauses let the pieces arrive separately: "abc" is split in two, and its CR and LF come in
  // different pieces.
  std::thread writer([&] {
    std::ofstream out(dir_.Join("PIPE.TXT"), std::ios::binary);
    for (const std::string& piece : std::vector<std::string>{"ab", "c\r", "\nde\r\n", plain}) {
      out << piece << std::flush;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  common::OpenFile("pipe.txt", 1, common::FileMode::kLineInput);
  common::OpenFile("out.txt", 2, common::FileMode::kNewOutput);
  std::string line;
  common::ReadLine(1, line);
  EXPECT_EQ(line, "abc");
  while (!common::AtEnd(1)) {
    // CopyPlainLines returns 0 when it finds no run to copy from the current position. One line
    // then goes through ReadLine and WriteLine, which guarantees progress, so the loop cannot spin
    // without consuming input.
    if (common::CopyPlainLines(1, 2, common::kAllLines) == 0) {
      common::ReadLine(1, line);
      common::WriteLine(2, line);
    }
  }
  // Writes out channel 2 before its file is compared. The loop has already seen the end of the
  // pipe, so the writer is finished with it and the join does not hang.
  common::CloseFiles({});
  writer.join();
  // The first line was read before the copying started, so the output begins at "de".
  EXPECT_EQ(dir_.Read("OUT.TXT"), "de\r\n" + plain);
}

// Nothing has been read yet right after an open or a new position: every
// reader must start from an empty read-ahead.
TEST_F(FilesTest, ReadsRightAfterAnOpenOrANewPosition) {
  dir_.Write("in.txt", "ab\r\ncd\r\n");
  dir_.Write("empty.txt", "");
  std::string line;
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  common::ReadLine(1, line);
  EXPECT_EQ(line, "ab");
  // Position 5 is the "c", since "ab" CR LF takes up positions 1 to 4.
  common::SetFilePosition(1, 5);
  common::ReadLine(1, line);
  EXPECT_EQ(line, "cd");
  common::OpenFile("out.txt", 2, common::FileMode::kNewOutput);
  common::SetFilePosition(1, 1);
  EXPECT_EQ(common::CopyPlainLines(1, 2, common::kAllLines), 0);  // too short for a run
  common::CloseFiles({});
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  // Plain output mode is needed here, because out.txt exists from the round before and kNewOutput
  // would refuse it with error 58.
  common::OpenFile("out.txt", 2, common::FileMode::kOutput);
  EXPECT_EQ(common::CopyPlainLines(1, 2, common::kAllLines), 0);
  common::CloseFiles({});
  common::OpenFile("empty.txt", 1, common::FileMode::kLineInput);
  EXPECT_EQ(FatalNumber([&] { common::ReadLine(1, line); }), 62);
}

// Views of a block channel come from its read-ahead; block reads and
// positions go on exactly where the views left off, and back.
TEST_F(FilesTest, BlockViewsHandOverToPositionsAndBlockReads) {
  constexpr int32_t kBlock = static_cast<int32_t>(common::kReadAheadSize);
  // The size is 132072 bytes: two full read-aheads and 1000 more. Even if two views each return a
  // whole read-ahead, the 100-byte block read after the loop still has bytes to find.
  std::string bytes(static_cast<size_t>(kBlock) * 2 + 1000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  dir_.Write("in.dat", bytes);
  const int32_t length = static_cast<int32_t>(bytes.size());
  common::OpenFile("in.dat", 1, common::FileMode::kBlock);
  std::string seen;
  for (int32_t position = 1; position <= kBlock + 5000;) {
    // Asks for everything up to the end, but a view may be shorter than requested. The loop
    // therefore advances by the view's real size and insists that it is not empty, or it would
    // never finish.
    std::string_view view = common::ViewBlock(1, position, length - position + 1);
    ASSERT_FALSE(view.empty());
    // The bytes are copied at once, because a view points into the read-ahead and the next call
    // may refill it.
    seen.append(view);
    position += static_cast<int32_t>(view.size());
    EXPECT_EQ(common::FilePosition(1), position);
  }
  // Continues at the first byte the views have not delivered, so a gap or an overlap between the
  // two ways of reading would show in the comparison.
  std::string block(100, '?');
  common::ReadBlock(1, static_cast<int32_t>(seen.size()) + 1, block);
  seen += block;
  EXPECT_EQ(seen, bytes.substr(0, seen.size()));
  // Position 3 is offset 2, and ten bytes from there leave the position at 13.
  EXPECT_EQ(common::ViewBlock(1, 3, 10), bytes.substr(2, 10));  // back into the read-ahead
  EXPECT_EQ(common::FilePosition(1), 13);
  EXPECT_EQ(common::ViewBlock(1, length, 1), bytes.substr(bytes.size() - 1));
  EXPECT_EQ(common::ViewBlock(1, 7, 0), "");
  // A view that starts past the last byte is fatal error 62, whereas the view of size 0 just above
  // simply comes back empty.
  EXPECT_EQ(FatalNumber([&] { common::ViewBlock(1, length + 1, 1); }), 62);
  EXPECT_NE(out_.find("at address 0017:0001"), std::string::npos) << out_;
}

// Block mode makes a missing file instead of failing, unlike line input, which gives error 53 for
// one.
TEST_F(FilesTest, BlockModeCreatesAMissingFile) {
  common::OpenFile("new.dat", 1, common::FileMode::kBlock);
  EXPECT_EQ(common::FileLength(1), 0);
  common::CloseFiles({1});
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"NEW.DAT"});
}

// WriteLine passes all 256 byte values through unchanged, CR, LF, NUL and 1Ah included, and adds
// CR LF to each text. The three lines take 2 + 3 + 258 = 263 bytes, so the next position is 264,
// counted before anything is closed.
TEST_F(FilesTest, WritesTextsExactlyWithCrLf) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  common::OpenFile("out.txt", 2, common::FileMode::kOutput);
  common::WriteLine(2, "");
  common::WriteLine(2, "a");
  common::WriteLine(2, all);
  EXPECT_EQ(common::FilePosition(2), 264);
  EXPECT_EQ(common::FileLength(2), 263);
  common::CloseFiles({2});
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"OUT.TXT"});  // created under its DOS name
  EXPECT_EQ(dir_.Read("OUT.TXT"), "\r\na\r\n" + all + "\r\n");  // nothing added at close
}

// Opening for output leaves the old contents alone. They are removed just before the first buffer
// goes out, or at close when nothing was written, so a file can keep its old bytes for a while
// after WriteLine has returned.
TEST_F(FilesTest, OldContentsGoAtTheFirstWriteOutOrAtClose) {
  dir_.Write("out.txt", "OLD CONTENTS");
  common::OpenFile("OUT.TXT", 2, common::FileMode::kOutput);
  EXPECT_EQ(dir_.Read("out.txt"), "OLD CONTENTS");
  common::CloseFiles({2});
  EXPECT_EQ(dir_.Read("out.txt"), "");  // the lower-case file was reused

  dir_.Write("out.txt", "OLD CONTENTS");
  common::OpenFile("OUT.TXT", 2, common::FileMode::kOutput);
  common::WriteLine(2, "new");
  EXPECT_EQ(dir_.Read("out.txt"), "OLD CONTENTS");  // still in the buffer
  std::string line(1000, 'z');
  const size_t lines = common::kBufferSize / 1002 + 5;  // a few past one full buffer
  for (size_t i = 0; i < lines; ++i) common::WriteLine(2, line);
  EXPECT_EQ(dir_.Read("out.txt").size(), common::kBufferSize);  // one full buffer written out
  EXPECT_EQ(dir_.Read("out.txt").substr(0, 6), "new\r\nz");
  common::CloseFiles({2});
  EXPECT_EQ(dir_.Read("out.txt").size(), 5 + lines * 1002);
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"out.txt"});
}

// A text too large for the buffer is written in a call of its own. The 3 bytes already waiting
// must go out first to keep the order, then the 70000 directly, and the text's CR LF follows as a
// 2-byte write at close.
TEST_F(FilesTest, LongTextsAreWrittenStraightFromTheText) {
  platform::UseHostFiles(&host_);
  std::string big(70000, 'b');
  common::OpenFile("out.txt", 2, common::FileMode::kOutput);
  common::WriteLine(2, "a");
  common::WriteLine(2, big);
  common::CloseFiles({2});
  std::vector<size_t> writes;
  for (const auto& call : host_.calls())
    if (call.what == HostCall::kWrite) writes.push_back(call.count);
  EXPECT_EQ(writes, (std::vector<size_t>{3, 70000, 2}));
  EXPECT_EQ(dir_.Read("OUT.TXT"), "a\r\n" + big + "\r\n");
}

// No CloseFiles is called here: the fatal end itself has to write out what channel 2 still holds
// in its buffer.
TEST_F(FilesTest, OpenFilesAreFlushedAtAFatalEnd) {
  dir_.Write("in.txt", "a\r\n");
  std::string line;
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  common::OpenFile("out.txt", 2, common::FileMode::kOutput);
  common::ReadLine(1, line);
  common::WriteLine(2, line);
  EXPECT_EQ(FatalNumber([&] { common::ReadLine(1, line); }), 62);
  EXPECT_EQ(dir_.Read("OUT.TXT"), "a\r\n");
  // These opens would end in error 55 if the fatal end had left either channel in use.
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);  // every channel is free again
  common::OpenFile("out.txt", 2, common::FileMode::kOutput);
}

// Every body ends in a fatal error, and that closes whatever the body had opened, so each row
// starts with free channels. In the rows with several calls, the last call is the one expected to
// be refused.
TEST_F(FilesTest, RefusedOperations) {
  dir_.Write("a.txt", "a\r\n");
  dir_.Write("MyLongFile.txt", "m\r\n");
  mkdir(dir_.Join("sub").c_str(), 0777);
  std::string line;
  std::string tooHigh;
  // Runs one time more than there are levels: in a directory of depth 2 it builds three "..\",
  // which would climb above the root.
  for (int i = 0; i <= DepthOf(WorkingDirectory()); ++i) tooHigh += "..\\";
  struct Case {
    const char* what;
    std::function<void()> body;
    int error;
  } cases[] = {
      {"channel 0", [] { common::OpenFile("a.txt", 0, common::FileMode::kLineInput); }, 52},
      {"channel 256", [] { common::OpenFile("a.txt", 256, common::FileMode::kLineInput); }, 52},
      {"empty name", [] { common::OpenFile("", 1, common::FileMode::kOutput); }, 52},
      {"channel not open", [&] { common::ReadLine(3, line); }, 52},
      {"missing file", [] { common::OpenFile("missing.txt", 1, common::FileMode::kLineInput); },
       53},
      {"missing directory", [] { common::OpenFile("nodir\\x.txt", 2, common::FileMode::kOutput); },
       76},
      {"file as directory", [] { common::OpenFile("a.txt\\x", 1, common::FileMode::kLineInput); },
       76},
      {"wildcard", [] { common::OpenFile("*.TXT", 1, common::FileMode::kLineInput); }, 64},
      {"bad character", [] { common::OpenFile("a+b.txt", 1, common::FileMode::kLineInput); }, 64},
      {"other drive", [] { common::OpenFile("D:a.txt", 1, common::FileMode::kLineInput); }, 68},
      {"above the root",
       [&] { common::OpenFile(tooHigh + "a.txt", 1, common::FileMode::kLineInput); }, 64},
      {"directory, line input", [] { common::OpenFile("sub", 1, common::FileMode::kLineInput); },
       75},
      {"directory, output", [] { common::OpenFile("SUB", 2, common::FileMode::kOutput); }, 75},
      {"directory, block", [] { common::OpenFile("sub\\", 1, common::FileMode::kBlock); }, 75},
      {"channel in use",
       [] {
         common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
         // Names a different file from the first open, so the error can only come from the
         // channel.
         common::OpenFile("mylongfile.txt", 1, common::FileMode::kLineInput);
       },
       55},
      {"input of a file open for output",
       [] {
         common::OpenFile("mylongfile.txt", 2, common::FileMode::kOutput);
         // The two spellings differ in case but reach the same file. A file open for output cannot
         // be opened again, even on another channel.
         common::OpenFile("MyLongFile.TXT", 1, common::FileMode::kLineInput);
       },
       55},
      {"output of a file open for input",
       [] {
         common::OpenFile("a.txt", 1, common::FileMode::kBlock);
         common::OpenFile("A.TXT", 2, common::FileMode::kOutput);
       },
       55},
      {"at end of output",
       [] {
         common::OpenFile("o.txt", 2, common::FileMode::kOutput);
         // The channel is open but in a mode that does not support the call, which is error 54. A
         // channel that is not open at all gives 52.
         common::AtEnd(2);
       },
       54},
      {"writing input",
       [] {
         common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
         common::WriteLine(1, "x");
       },
       54},
      {"reading output",
       [&] {
         common::OpenFile("o.txt", 2, common::FileMode::kOutput);
         common::ReadLine(2, line);
       },
       54},
      {"reading lines in block mode",
       [&] {
         common::OpenFile("a.txt", 1, common::FileMode::kBlock);
         common::ReadLine(1, line);
       },
       54},
      {"positioning output",
       [] {
         common::OpenFile("o.txt", 2, common::FileMode::kOutput);
         common::SetFilePosition(2, 1);
       },
       54},
      {"block read of line input",
       [&] {
         common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
         common::ReadBlock(1, 1, line);
       },
       54},
      {"position 0",
       [] {
         common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
         // Positions start at 1, so 0 is out of range.
         common::SetFilePosition(1, 0);
       },
       63},
      {"block at position 0",
       [&] {
         common::OpenFile("a.txt", 1, common::FileMode::kBlock);
         common::ReadBlock(1, 0, line);
       },
       63},
  };
  for (const auto& c : cases) EXPECT_EQ(FatalNumber(c.body), c.error) << c.what;

  // Reading one file on two channels is allowed.
  common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
  common::OpenFile("A.TXT", 3, common::FileMode::kBlock);
  // Channel 200 was never opened; naming it in the list is not an error.
  common::CloseFiles({1, 3, 200});
}

// A name exists when it leads to an ordinary file, directly or through a link. Directories and
// dangling links do not count, and a name ending in a backslash asks whether the directory holds a
// matching file: "SUB\" does, "HID\" does not.
TEST_F(FilesTest, ExistsMatchesOrdinaryFilesOnly) {
  dir_.Write("notes.txt", "n");
  mkdir(dir_.Join("Sub").c_str(), 0777);
  dir_.Write("Sub/inner.doc", "i");
  mkdir(dir_.Join("hid").c_str(), 0777);
  dir_.Write("hid/.cache", "h");
  // Neither ".cache" nor "v1.2.3" has a DOS form, so no pattern finds them, and "V1.2" does not
  // match as a shortened name either.
  dir_.Write("hid/v1.2.3", "h");
  mkdir(dir_.Join("hid/deeper").c_str(), 0777);
  ASSERT_EQ(symlink("notes.txt", dir_.Join("link.txt").c_str()), 0);
  ASSERT_EQ(symlink("Sub", dir_.Join("dirlink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir_.Join("dangling").c_str()), 0);
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {
      {"NOTES.TXT", true},
      {"notes.txt", true},
      {"NOTES.TX?", true},
      {"*.TXT", true},
      {"*.DOC", false},
      {"SUB\\*.DOC", true},
      {"sub\\inner.doc", true},
      {"SUB", false},
      {"SUB\\", true},
      {"HID\\", false},
      {"HID\\*.*", false},
      {"HID\\CACHE", false},
      {"HID\\V1.2", false},
      {"NOSUCH\\NOTES.TXT", false},
      {"MISSING.TXT", false},
      {"LINK.TXT", true},
      {"DIRLINK", false},
      {"DIRLINK\\INNER.DOC", true},
      {"DANGLING", false},
      {"*\\INNER.DOC", false},
      {".", false},
  };
  for (const auto& c : cases) EXPECT_EQ(common::FileExists(c.name), c.exists) << c.name;
  EXPECT_FALSE(common::FileExists("NOTES.TXT EXTRA")) << "a blank ends the name";
  EXPECT_EQ(FatalNumber([] { common::FileExists("E:\\NOTES.TXT"); }), 68);
  // The exists test has no channel, so the second group of the address is 0000.
  EXPECT_NE(out_.find("at address 0019:0000"), std::string::npos) << out_;
}

// A name the rules refuse is a failure of the exists test, not a missing
// file, and no file by that name is ever looked for.
TEST_F(FilesTest, ExistsRefusesBadNames) {
  // A file with exactly the refused name is present, so looking it up instead of refusing it would
  // give a different result.
  dir_.Write("a+b", "x");
  // ".." above the root is refused in a relative name as in an absolute one.
  std::string tooHigh;
  for (int i = 0; i <= DepthOf(WorkingDirectory()); ++i) tooHigh += "..\\";
  tooHigh += "NOTES.TXT";
  // c_str() keeps the elements of the braced list all const char*, which its type deduction needs.
  for (std::string name :
       {"A+B", "NOTES\tTXT", "A.B.C", ".ABC", "AB:C", "C:\\..\\NOTES.TXT", tooHigh.c_str()}) {
    // The name is captured by value and passed on unchanged; FileNameTaken below must refuse the
    // same names with the same number.
    EXPECT_EQ(FatalNumber([name] { common::FileExists(name); }), 64) << name;
    EXPECT_NE(out_.find("at address 0019:0000"), std::string::npos) << out_;
    EXPECT_EQ(FatalNumber([name] { common::FileNameTaken(name); }), 64) << name;
  }
}

// Any directory entry takes a name for a new file; only ordinary files
// exist for reading.
TEST_F(FilesTest, NameTakenByAnyEntry) {
  dir_.Write("notes.txt", "n");
  mkdir(dir_.Join("NOTES.001").c_str(), 0777);
  ASSERT_EQ(symlink("nowhere", dir_.Join("notes.002").c_str()), 0);
  ASSERT_EQ(symlink("notes.txt", dir_.Join("NOTES.003").c_str()), 0);
  struct Case {
    const char* name;
    bool exists;
    bool taken;
  } cases[] = {
      {"NOTES.TXT", true, true},   {"NOTES.001", false, true},  {"NOTES.002", false, true},
      {"NOTES.003", true, true},   {"NOTES.004", false, false}, {"*.00?", true, true},
      {"NOSUCH\\X", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::FileExists(c.name), c.exists) << c.name;
    EXPECT_EQ(common::FileNameTaken(c.name), c.taken) << c.name;
  }
}

// A new output never empties or writes through what holds its name, even
// when that appeared after the caller's check; nothing comes into being at
// a link's target.
TEST_F(FilesTest, NewOutputIsCreatedExclusively) {
  dir_.Write("KEEP.TXT", "keep");
  ASSERT_EQ(symlink("target.txt", dir_.Join("LINK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("KEEP.TXT", dir_.Join("LIVE.TXT").c_str()), 0);
  for (const char* name : {"KEEP.TXT", "keep.txt", "LINK.TXT", "LIVE.TXT"}) {
    EXPECT_EQ(FatalNumber([name] { common::OpenFile(name, 2, common::FileMode::kNewOutput); }), 58)
        << name;
    EXPECT_NE(out_.find("at address 0010:0002"), std::string::npos) << out_;
  }
  EXPECT_EQ(dir_.Read("KEEP.TXT"), "keep");
  EXPECT_FALSE(dir_.Has("target.txt"));
  // Output and block mode do not create through a dangling link either.
  EXPECT_EQ(FatalNumber([] { common::OpenFile("LINK.TXT", 2, common::FileMode::kOutput); }), 58);
  EXPECT_EQ(FatalNumber([] { common::OpenFile("LINK.TXT", 1, common::FileMode::kBlock); }), 58);
  EXPECT_FALSE(dir_.Has("target.txt"));

  common::OpenFile("new.txt", 2, common::FileMode::kNewOutput);
  common::WriteLine(2, "fresh");
  common::CloseFiles({2});
  EXPECT_EQ(dir_.Read("NEW.TXT"), "fresh\r\n");
}

// A host of many drives: D: has a root and a current directory of its own;
// a drive the host lacks is error 68 before anything else about the name,
// and a component the host keeps for a device is refused before any lookup.
TEST_F(FilesTest, DrivesAndDeviceNamesAreTheHostsToGive) {
  mkdir(dir_.Join("d").c_str(), 0777);
  mkdir(dir_.Join("d/work").c_str(), 0777);
  dir_.Write("d/top.txt", "top\r\n");
  dir_.Write("d/work/notes.txt", "notes\r\n");
  // Gives drive D: the root "d/" and the current directory "d/work". "d:notes.txt" therefore
  // starts in work, "D:\TOP.TXT" at the root, and one ".." from work reaches the root while a
  // second is refused with 64.
  host_.AddDrive('D', dir_.Join("d/"), dir_.Join("d/work"));
  host_.ReserveName("NUL");
  platform::UseHostFiles(&host_);
  EXPECT_EQ(ReadAllLines("d:notes.txt"), std::vector<std::string>{"notes"});
  EXPECT_EQ(ReadAllLines("D:\\TOP.TXT"), std::vector<std::string>{"top"});
  EXPECT_EQ(ReadAllLines("d:..\\top.txt"), std::vector<std::string>{"top"});
  EXPECT_TRUE(common::FileExists("D:\\WORK\\NOTES.TXT"));
  EXPECT_EQ(
      FatalNumber([] { common::OpenFile("D:..\\..\\TOP.TXT", 1, common::FileMode::kLineInput); }),
      64);
  // The second colon would make this a bad name, error 64, but the missing drive is reported
  // first.
  EXPECT_EQ(FatalNumber([] { common::FileExists("E:A:B"); }), 68);
  // The count is compared after both refusals. If it has not moved, the reserved names were turned
  // down without asking the host, also where NUL stands as a directory.
  const size_t callsBefore = host_.calls().size();
  EXPECT_EQ(FatalNumber([] { common::FileExists("D:NUL"); }), 64);
  EXPECT_EQ(FatalNumber([] { common::OpenFile("NUL\\X", 2, common::FileMode::kOutput); }), 64);
  EXPECT_EQ(host_.calls().size(), callsBefore);
}

// Only the names a caller gives must follow DOS rules. The directory the program runs in may be
// hidden, long or full of dots, and relative names still work from it, including ".." through such
// parents.
TEST_F(FilesTest, WorkingDirectoryNeedsNoDosForm) {
  std::string deep = dir_.Join(".hidden.dir");
  mkdir(deep.c_str(), 0777);
  dir_.Write(".hidden.dir/up.txt", "up\r\n");
  // Builds three nested directories with 65-character names, so three ".." lead from the innermost
  // back to the one holding up.txt.
  for (int i = 0; i < 3; ++i) {
    deep += '/';
    deep.append(60, 'd');
    deep += ".v1.2";
    ASSERT_EQ(mkdir(deep.c_str(), 0777), 0);
  }
  ASSERT_EQ(chdir(deep.c_str()), 0);
  common::OpenFile("here.txt", 2, common::FileMode::kOutput);
  common::WriteLine(2, "here");
  common::CloseFiles({2});
  EXPECT_TRUE(common::FileExists("HERE.TXT"));
  EXPECT_EQ(ReadAllLines("here.txt"), std::vector<std::string>{"here"});
  EXPECT_EQ(ReadAllLines("..\\..\\..\\up.txt"), std::vector<std::string>{"up"});
  // Forward slashes separate components just as backslashes do.
  EXPECT_TRUE(common::FileExists("../../../UP.TXT"));
}

// Positions and lengths are reported as 32-bit signed numbers. A file may be larger and can still
// be read there, but asking for a number that does not fit ends in error 63.
TEST_F(FilesTest, PositionsBeyond32BitsAreFatal) {
  const int64_t twoGiB = int64_t{1} << 31;
  {
    std::ofstream sparse(dir_.Join("big.dat"), std::ios::binary);
    // Seeking past the end before writing leaves a gap that reads as NUL bytes, so nothing has to
    // be written for the first 2 GiB. The inner scope closes the stream before the file is opened
    // for reading.
    sparse.seekp(twoGiB);
    sparse << "ab\r\n";
  }
  common::OpenFile("big.dat", 1, common::FileMode::kLineInput);
  // Position 2147483647 is offset 2147483646, two bytes before "ab" at offset 2147483648. After
  // that line the position would be 2147483653, which no longer fits.
  common::SetFilePosition(1, INT32_MAX);  // two NUL bytes before "ab", dropped
  std::string line;
  common::ReadLine(1, line);
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(FatalNumber([] { common::FilePosition(1); }), 63);
  // Channel 1 can be opened again without a close because the fatal end above released it. The
  // length, 2147483652, is too large as well.
  common::OpenFile("big.dat", 1, common::FileMode::kBlock);
  EXPECT_EQ(FatalNumber([] { common::FileLength(1); }), 63);
}

// A short write is no verdict: writing the rest tells a full disk from
// any other failure, or goes through.
TEST_F(FilesTest, ShortWriteIsFollowedByTheRestAndItsOwnError) {
  struct Case {
    int restError;  // of the write after the short one; 0: it goes through
    int number;     // -1: no fatal end
  } cases[] = {{ENOSPC, 61}, {EIO, 57}, {EFAULT, 75}, {0, -1}};
  for (const auto& c : cases) {
    FaultyHostFiles host;
    platform::UseHostFiles(&host);
    // The first write accepts only 1000 bytes. The failure set up next hits the second write, the
    // one that carries the rest.
    host.ShortenWrite(1000);
    if (c.restError != 0) host.FailCall(HostCall::kWrite, c.restError, 2);
    common::OpenFile("out.txt", 2, common::FileMode::kNewOutput);
    std::string expected;
    EXPECT_EQ(FatalNumber([&] {
                // About 109000 bytes are written, so that the buffer fills during the loop. The
                // address checked below, 0012, therefore stands for WriteLine and not for the
                // close.
                for (int i = 0; i < 10000; ++i) {
                  std::string line = "line " + std::to_string(i);
                  expected += line + "\r\n";
                  common::WriteLine(2, line);
                }
                common::CloseFiles({2});
              }),
              c.number)
        << c.restError;
    if (c.number > 0) {
      EXPECT_NE(out_.find("at address 0012:0002"), std::string::npos) << c.restError;
      // After a failure only the part taken by the short write is in the file; when the rest goes
      // through, the complete text is expected.
      expected.resize(1000);
    }
    EXPECT_TRUE(dir_.Read("OUT.TXT") == expected) << c.restError;
    // The host lives only for this round, so it is uninstalled before it is destroyed. The file
    // must go too, or the next kNewOutput would fail with 58.
    platform::UseHostFiles(nullptr);
    unlink(dir_.Join("OUT.TXT").c_str());
  }
}

// Runs each operation with one host call made to fail and checks the number that results. The same
// host error can map differently by operation: EACCES is 75 when opening or when creating in block
// mode, but 67 when creating for output.
TEST_F(FilesTest, HostFailuresBecomeErrorNumbers) {
  dir_.Write("a.txt", "a\r\nb\r\n");
  std::string line;
  auto readLine = [&] {
    common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
    common::ReadLine(1, line);
  };
  auto openOutput = [] { common::OpenFile("a.txt", 2, common::FileMode::kOutput); };
  auto createOutput = [] { common::OpenFile("new.txt", 2, common::FileMode::kOutput); };
  auto createBlock = [] { common::OpenFile("new.dat", 1, common::FileMode::kBlock); };
  // The single byte of text stays in the buffer, so the host's write, truncation and final close
  // all happen inside CloseFiles.
  auto writeAndClose = [] {
    common::OpenFile("o.txt", 2, common::FileMode::kOutput);
    common::WriteLine(2, "x");
    common::CloseFiles({2});
  };
  auto readBlock = [&] {
    common::OpenFile("a.txt", 1, common::FileMode::kBlock);
    // Gives the block a size of 4. With an empty one ReadBlock would do nothing, and the prepared
    // read failure would not be reached.
    line.assign(4, ' ');
    common::ReadBlock(1, 1, line);
  };
  // Uses the host's null device, since ENOSPC, EIO and ENOMEDIUM on a device become 27, 25 and 24
  // instead of the disk numbers 61, 57 and 71.
  auto writeDevice = [] {
    common::OpenFile("c:\\dev\\null", 2, common::FileMode::kOutput);
    common::WriteLine(2, "x");
    common::CloseFiles({2});
  };
  auto setPosition = [] {
    common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
    common::SetFilePosition(1, 2);
  };
  struct Case {
    HostCall call;
    int error;
    // Which call of that kind fails, counted from 1. Creating a file takes an open and a close of
    // its own, so some rows let the first one pass.
    int nth;
    std::function<void()> body;
    int number;
  } cases[] = {
      {HostCall::kOpen, EACCES, 1, readLine, 75},
      {HostCall::kOpen, EBUSY, 1, readLine, 70},
      {HostCall::kOpen, EMFILE, 1, readLine, 67},
      {HostCall::kOpen, ELOOP, 1, readLine, 53},  // any other failure of line input
      {HostCall::kOpen, ELOOP, 1, openOutput, 75},
      {HostCall::kOpen, EROFS, 1, openOutput, 70},  // write-protected
      {HostCall::kOpen, ENOMEDIUM, 1, readLine, 71},
      {HostCall::kOpen, EMEDIUMTYPE, 1, readLine, 72},
      {HostCall::kCreate, ENOSPC, 1, createOutput, 67},
      {HostCall::kCreate, EACCES, 1, createOutput, 67},
      {HostCall::kCreate, EACCES, 1, createBlock, 75},
      {HostCall::kCreate, ENOENT, 1, createOutput, 53},
      {HostCall::kOpen, ENOENT, 2, createOutput, 53},  // vanished after creation
      {HostCall::kRead, EIO, 1, readLine, 57},
      {HostCall::kRead, EIO, 1, readBlock, 57},
      {HostCall::kWrite, ENOSPC, 1, writeAndClose, 61},
      {HostCall::kWrite, EROFS, 1, writeAndClose, 70},
      {HostCall::kWrite, EPERM, 1, writeAndClose, 75},
      {HostCall::kWrite, ENOMEDIUM, 1, writeAndClose, 71},
      {HostCall::kWrite, ENOSPC, 1, writeDevice, 27},  // out of paper
      {HostCall::kWrite, EIO, 1, writeDevice, 25},
      {HostCall::kWrite, ENOMEDIUM, 1, writeDevice, 24},
      {HostCall::kTruncate, EIO, 1, writeAndClose, 57},
      {HostCall::kClose, EIO, 2, writeAndClose, 57},  // the first close ends the creation
      {HostCall::kSeek, EINVAL, 1, setPosition, 63},
  };
  for (const auto& c : cases) {
    FaultyHostFiles host;  // fresh faults and log for every row
    platform::UseHostFiles(&host);
    host.FailCall(c.call, c.error, c.nth);
    EXPECT_EQ(FatalNumber(c.body), c.number) << c.error << " on call " << static_cast<int>(c.call);
    platform::UseHostFiles(nullptr);
    unlink(dir_.Join("NEW.TXT").c_str());
    unlink(dir_.Join("NEW.DAT").c_str());
    // A leftover O.TXT would need no creation in the next row, and the close to fail there would
    // no longer be the second one.
    unlink(dir_.Join("O.TXT").c_str());
  }
  // openOutput was refused before anything was emptied, so the input file must be intact after all
  // the rows.
  EXPECT_EQ(dir_.Read("a.txt"), "a\r\nb\r\n");
}

// When the host refused, the line on standard error names the file and the
// host's own words; standard output keeps the report as it was.
TEST_F(FilesTest, StandardErrorTellsWhatTheHostSaid) {
  dir_.Write("A.TXT", "a\r\nb\r\n");
  std::string err;
  platform::UseTestStderr(&err);
  std::string line;
  struct Case {
    HostCall call;
    int error;
    std::function<void()> body;
    const char* location;
    const char* errorLine;
  } cases[] = {
      {HostCall::kCreate, EACCES,
       [] { common::OpenFile("NOTES.001", 2, common::FileMode::kNewOutput); },
       "67 occurred in "
       "module SEGMIT   at address 0010:0002",
       "segmit: cannot create NOTES.001: Permission denied (error 67 at 0010:0002)\n"},
      {HostCall::kRead, EIO,
       [&] {
         common::OpenFile("A.TXT", 1, common::FileMode::kLineInput);
         common::ReadLine(1, line);
       },
       "57 occurred in module SEGMIT   at address 0011:0001",
       "segmit: cannot read A.TXT: Input/output error (error 57 at 0011:0001)\n"},
      {HostCall::kWrite, ENOSPC,
       [] {
         common::OpenFile("O.TXT", 2, common::FileMode::kOutput);
         common::WriteLine(2, "x");
         common::CloseFiles({2});
       },
       "61 occurred in module SEGMIT   at address 0018:0002",
       "segmit: cannot write O.TXT: No space left on device (error 61 at 0018:0002)\n"},
  };
  for (const Case& c : cases) {
    FaultyHostFiles host;
    platform::UseHostFiles(&host);
    host.FailCall(c.call, c.error);
    err.clear();
    // The number is not needed here; the call serves to catch the exit and to leave the report in
    // out_.
    FatalNumber(c.body);
    EXPECT_EQ(out_, std::string("\r\nError ") + c.location + "\r\n");
    EXPECT_EQ(err, c.errorLine);
    platform::UseHostFiles(nullptr);
  }
  // A later failure of the run's own making says nothing of the host.
  err.clear();
  // Raises the same kind of error directly, without a host call behind it. The message then gives
  // a description of its own and must not repeat the system text left from the rows above.
  FatalNumber([] { common::FatalError(61, common::FailedOp::kWriteLine, 2); });
  EXPECT_EQ(err, "segmit: error 61 (disk full) at 0012:0002\n");
  // err is a local variable, so the redirection has to end before it goes out of scope.
  platform::UseTestStderr(nullptr);
}

// On a device a write that takes 1 of 4 bytes is followed by one for the other 3, and is not
// treated as a full disk. There are no old contents to remove, so truncation is never requested.
TEST_F(FilesTest, DevicesAreNeitherEmptiedNorFull) {
  platform::UseHostFiles(&host_);
  host_.ShortenWrite(1);
  common::OpenFile("c:\\dev\\null", 2, common::FileMode::kOutput);
  common::WriteLine(2, "ab");
  common::CloseFiles({2});
  std::vector<size_t> writes;
  for (const auto& call : host_.calls())
    if (call.what == HostCall::kWrite) writes.push_back(call.count);
  EXPECT_EQ(writes, (std::vector<size_t>{4, 3}));  // the rest after a part
  EXPECT_EQ(host_.CountOf(HostCall::kTruncate), 0);
}

// Block mode asks for read and write access first, then write only, then read only, and keeps the
// first that succeeds. With the first two refused the file can still be read.
TEST_F(FilesTest, BlockModeFallsBackToLesserAccess) {
  dir_.Write("a.txt", "abc");
  platform::UseHostFiles(&host_);
  host_.FailCall(HostCall::kOpen, EACCES, 1);
  host_.FailCall(HostCall::kOpen, EACCES, 2);
  common::OpenFile("a.txt", 1, common::FileMode::kBlock);
  std::string block(3, ' ');
  common::ReadBlock(1, 1, block);
  EXPECT_EQ(block, "abc");
  std::vector<HostAccess> tried;
  for (const auto& call : host_.calls())
    if (call.what == HostCall::kOpen) tried.push_back(call.access);
  EXPECT_EQ(tried, (std::vector<HostAccess>{HostAccess::kReadWrite, HostAccess::kWrite,
                                            HostAccess::kRead}));
  common::CloseFiles({1});

  // With all three attempts refused there is nothing left to fall back to, and the open ends in
  // error 75.
  for (int nth = 1; nth <= 3; ++nth) host_.FailCall(HostCall::kOpen, EACCES, nth);
  EXPECT_EQ(FatalNumber([] { common::OpenFile("a.txt", 1, common::FileMode::kBlock); }), 75);
}

}  // namespace

namespace {

// While a fatal error is being reported, a failed write-out must neither stop the closing of the
// other channels nor replace the original error. Channel 2 loses its text, channel 3 still gets
// its own written, and the number stays 5.
TEST_F(FilesTest, FatalReportClosesEveryFileEvenWhenOneFails) {
  platform::UseHostFiles(&host_);
  common::OpenFile("first.txt", 2, common::FileMode::kOutput);
  common::OpenFile("second.txt", 3, common::FileMode::kOutput);
  common::WriteLine(2, "lost");
  common::WriteLine(3, "kept");
  host_.FailCall(HostCall::kWrite, ENOSPC);  // the write-out of channel 2
  EXPECT_EQ(FatalNumber([] { common::FatalError(5, common::FailedOp::kReadLine, 1); }), 5);
  EXPECT_EQ(out_, "\r\nError 05 occurred in module SEGMIT   at address 0011:0001\r\n")
      << "one report, not a second one for the failed write-out";
  EXPECT_EQ(dir_.Read("SECOND.TXT"), "kept\r\n");
  common::OpenFile("first.txt", 2, common::FileMode::kLineInput);  // both channels are free again
  common::OpenFile("second.txt", 3, common::FileMode::kLineInput);
}

// An empty list means every open channel, not none. Channel 2's buffered line must reach its file,
// and both channels must accept a new open, which would give error 55 if they were still in use.
TEST_F(FilesTest, EmptyCloseListClosesEveryFile) {
  common::OpenFile("a.txt", 1, common::FileMode::kOutput);
  common::OpenFile("b.txt", 2, common::FileMode::kOutput);
  common::WriteLine(2, "b");
  common::CloseFiles({});
  EXPECT_EQ(dir_.Read("B.TXT"), "b\r\n");
  common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
  common::OpenFile("b.txt", 2, common::FileMode::kLineInput);
}

}  // namespace
