// The copy loops' fast paths (whole lines inside the read-ahead, lines that
// fit the output buffer) against plain byte-by-byte references, at every
// offset around the buffer boundaries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/console.h"
#include "common/files.h"
#include "common/line_io.h"
#include "common/program_end.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "tests/support/run_program.h"
#include "tests/support/test_exit.h"
#include "tests/support/test_files.h"
#include "tests/support/test_services.h"

namespace {

struct Line {
  std::string text;
  int32_t position;  // 1-based position of its first byte
};

// The line rules one byte at a time: CR ends a line unless it follows
// stored LFs, an LF after the ending CR is part of the line end, NULs are
// dropped, and the first 1Ah ends the data.
std::vector<Line> ReferenceLines(const std::string& bytes) {
  const size_t end = std::min(bytes.find('\x1a'), bytes.size());
  std::vector<Line> lines;
  size_t i = 0;
  while (i < end) {
    Line line{"", static_cast<int32_t>(i + 1)};
    bool afterLf = false;
    for (; i < end; ++i) {
      char c = bytes[i];
      if (c == '\r' && !afterLf) {
        ++i;
        if (i < end && bytes[i] == '\n') ++i;
        break;
      }
      if (c != '\0') line.text += c;
      afterLf = c == '\n';
    }
    lines.push_back(line);
  }
  return lines;
}

class FilesFastPathTest : public ServicesTest {
 protected:
  std::vector<Line> ReadWithPositions(const std::string& name) {
    common::OpenFile(name, 1, common::FileMode::kLineInput);
    std::vector<Line> lines;
    std::string text;
    while (!common::AtEnd(1)) {
      int32_t position = common::FilePosition(1);
      common::ReadLine(1, text);
      lines.push_back({text, position});
    }
    common::CloseFiles({1});
    return lines;
  }
};

TEST_F(FilesFastPathTest, LinesAcrossTheReadAheadBoundaryMatchTheByteRules) {
  // Each tail mixes the common CR LF line with what the fast path must hand
  // over to the byte rules; runs of 0 to 40 bytes reach every lane of the
  // 16-byte scan.
  const std::string run(40, 'r');
  const std::vector<std::string> tails = {
      "ab\r\n" + run + "\r\ncd\r\n",
      "a\rb\r\n\r\n" + run.substr(0, 17) + "\r",    // lone CRs, CR as the last byte
      "x\n\ry\r\n" + run.substr(0, 15) + "\n\r\n",  // LFs and the CR after them
      std::string("a\0b\r\n\0\r\n", 8) + run.substr(0, 31) + "\r\n",
      "\r\r\n" + run.substr(0, 16) + "\r\n\x1a" + "after\r\n",
  };
  for (const std::string& tail : tails) {
    for (size_t delta = 0; delta < 32; ++delta) {
      const std::string bytes =
          Padding(common::kReadAheadSize - 16 + delta) + tail + run + "\r\n" + tail;
      dir_.Write("in.txt", bytes);
      const std::vector<Line> got = ReadWithPositions("in.txt");
      const std::vector<Line> want = ReferenceLines(bytes);
      ASSERT_EQ(got.size(), want.size())
          << "delta " << delta << " " << testing::PrintToString(tail);
      for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].text, want[i].text) << "line " << i << " delta " << delta;
        ASSERT_EQ(got[i].position, want[i].position) << "line " << i << " delta " << delta;
      }
    }
  }
}

TEST_F(FilesFastPathTest, TextLimitHoldsForLinesInsideTheBuffer) {
  const size_t longest = static_cast<size_t>(common::kMaxTextLength);
  std::string line;
  dir_.Write("in.txt", std::string(longest, 'y') + "\r\nz\r\n");
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  common::ReadLine(1, line);
  EXPECT_EQ(line.size(), longest);
  common::CloseFiles({1});

  dir_.Write("in.txt", std::string(longest + 1, 'y') + "\r\nz\r\n");
  common::OpenFile("in.txt", 1, common::FileMode::kLineInput);
  out_.clear();
  try {
    common::ReadLine(1, line);
    ADD_FAILURE() << "a line of " << longest + 1 << " bytes was read";
  } catch (const ProgramExited& exited) {
    EXPECT_EQ(exited.code, 255);
  }
  EXPECT_NE(out_.find("Error 05 "), std::string::npos) << out_;
}

TEST_F(FilesFastPathTest, WriteOutsFallOnFullBuffersWhereverTheLinesEnd) {
  // Empty lines from just before the first write-out on: with an even start
  // a line end meets the full buffer exactly, with an odd one its CR LF is
  // split across two buffers; then lines of 0 to 96 bytes up to the third.
  for (size_t start : {common::kBufferSize - 40, common::kBufferSize - 41}) {
    std::vector<std::string> texts;
    const std::string padding = Padding(start);
    for (size_t at = 0; at < padding.size(); at = padding.find('\n', at) + 1)
      texts.push_back(padding.substr(at, padding.find('\r', at) - at));
    texts.resize(texts.size() + 40);
    for (size_t n = 0; n < 2000; ++n) texts.push_back(std::string(n % 97, 'a' + n % 26));

    std::string expected;
    std::filesystem::remove(dir_.Join("OUT.TXT"));
    common::OpenFile("out.txt", 2, common::FileMode::kOutput);
    for (size_t n = 0; n < texts.size(); ++n) {
      common::WriteLine(2, texts[n]);
      expected += texts[n] + "\r\n";
      ASSERT_EQ(std::filesystem::file_size(dir_.Join("OUT.TXT")),
                expected.size() / common::kBufferSize * common::kBufferSize)
          << "after line " << n << " from " << start;
    }
    common::CloseFiles({2});
    EXPECT_EQ(dir_.Read("OUT.TXT"), expected);
  }
}

// Copies the way the programs do: runs of plain lines in one go, every
// other line by the line reader; `most` caps each run. Returns the lines
// (as written) and the position before each.
std::vector<Line> CopyInRuns(const std::string& in, const std::string& out, int32_t most) {
  common::OpenFile(in, 1, common::FileMode::kLineInput);
  common::OpenFile(out, 2, common::FileMode::kNewOutput);
  std::vector<Line> lines;
  std::string text;
  while (!common::AtEnd(1)) {
    int32_t position = common::FilePosition(1);
    int32_t copied = common::CopyPlainLines(1, 2, most);
    EXPECT_LE(copied, most);
    if (copied == 0) {
      common::ReadLine(1, text);
      common::WriteLine(2, text);
      copied = 1;
    }
    for (int32_t i = 0; i < copied; ++i) lines.push_back({"", position});
  }
  common::CloseFiles({});
  return lines;
}

TEST_F(FilesFastPathTest, RunsOfPlainLinesCopyAsTheLineRulesWould) {
  // Plain lines of every length around the 64-byte scan blocks, broken by
  // everything that is not plain, near the end of a read-ahead view.
  std::mt19937 random(7);
  const std::vector<std::string> breaks = {"a\rb",   "\n",   std::string("x\0y", 3),
                                           "c\n\rd", "\r\r", "e\r\n\n"};
  for (int round = 0; round < 12; ++round) {
    std::string bytes = Padding(round % 2 == 0 ? 100 : common::kReadAheadSize - 3000 + round * 97);
    while (bytes.size() < (round % 2 == 0 ? 20000 : common::kReadAheadSize + 4000)) {
      if (random() % 9 == 0) bytes += breaks[random() % breaks.size()];
      bytes += std::string(random() % 140, static_cast<char>('a' + random() % 26)) + "\r\n";
    }
    if (round % 3 == 0) bytes += "unended";
    dir_.Write("in.txt", bytes);
    const int32_t most = round % 4 == 1 ? 7 : std::numeric_limits<int32_t>::max();
    std::filesystem::remove(dir_.Join("OUT.TXT"));
    const std::vector<Line> got = CopyInRuns("in.txt", "out.txt", most);
    const std::vector<Line> want = ReferenceLines(bytes);
    std::string expected;
    for (const Line& line : want) expected += line.text + "\r\n";
    ASSERT_EQ(got.size(), want.size()) << "round " << round;
    ASSERT_EQ(dir_.Read("OUT.TXT"), expected) << "round " << round;
    // A run starts where its first line does.
    for (size_t i = 0; i < got.size(); ++i) {
      if (i == 0 || got[i].position != got[i - 1].position) {
        ASSERT_EQ(got[i].position, want[i].position) << "line " << i << " round " << round;
      }
    }
  }
}

TEST_F(FilesFastPathTest, OverlongLineInARunIsLeftToTheLineReader) {
  const std::string before = "one\r\ntwo\r\n";
  std::string after;
  for (int i = 0; i < 100; ++i) after += "z\r\n";  // the long line ends mid-run
  dir_.Write("in.txt", before + std::string(32768, 'y') + "\r\n" + after);
  out_.clear();
  try {
    CopyInRuns("in.txt", "out.txt", std::numeric_limits<int32_t>::max());
    ADD_FAILURE() << "a line of 32768 bytes was copied";
  } catch (const ProgramExited& exited) {
    EXPECT_EQ(exited.code, 255);
  }
  EXPECT_NE(out_.find("Error 05 "), std::string::npos) << out_;
  EXPECT_EQ(dir_.Read("OUT.TXT"), before);
}

}  // namespace
