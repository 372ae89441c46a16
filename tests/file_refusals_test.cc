// What the file services refuse, and with which error number: bad channels
// and names, missing files and folders, directories, channels in use and
// operations their mode does not allow.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/files.h"
#include "tests/support/test_services.h"

namespace {

using FileRefusalsTest = ServicesTest;

// The first letter from D on that names no drive of this host ("D:\\" is
// no more than a name in the working directory on POSIX).
std::string MissingDrive() {
  // On POSIX the search normally ends at once with D, as no file called "D:\" is expected in the
  // working directory.
  char letter = 'D';
  while (letter < 'Z' && std::filesystem::exists(std::string(1, letter) + ":\\")) ++letter;
  return std::string(1, letter);
}

// Each row of the table runs on its own and must end in the fatal error with its number. Rows that
// test a mode or a position first open a file successfully, so the number comes from the last call
// in the body.
TEST_F(FileRefusalsTest, RefusedOperations) {
  dir_.Write("a.txt", "a\r\n");
  // The name part has ten characters, more than the eight a normalised name keeps, so the rows
  // below also check that differently typed long names lead to the same file.
  dir_.Write("MyLongFile.txt", "m\r\n");
  dir_.MakeFolders("sub");
  std::string line;
  std::string tooHigh;
  // The loop runs once more than the depth of the working directory: at depth 3 it gives four
  // "..\" steps, one too many.
  for (int i = 0; i <= DepthOf(NameOf(std::filesystem::current_path())); ++i) tooHigh += "..\\";
  // Built before the table, like line and tooHigh, because the bodies capture them by reference
  // and run later.
  const std::string otherDrive = MissingDrive() + ":a.txt";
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
      {"other drive", [&] { common::OpenFile(otherDrive, 1, common::FileMode::kLineInput); }, 68},
      {"above the root",
       [&] { common::OpenFile(tooHigh + "a.txt", 1, common::FileMode::kLineInput); }, 64},
      {"directory, line input", [] { common::OpenFile("sub", 1, common::FileMode::kLineInput); },
       75},
      {"directory, output", [] { common::OpenFile("SUB", 2, common::FileMode::kOutput); }, 75},
      {"directory, block", [] { common::OpenFile("sub\\", 1, common::FileMode::kBlock); }, 75},
      {"channel in use",
       [] {
         // The second open names another file, so only the channel can be the reason for the
         // refusal.
         common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
         common::OpenFile("mylongfile.txt", 1, common::FileMode::kLineInput);
       },
       55},
      {"input of a file open for output",
       [] {
         // Here the channels differ and the file is the same, typed in another case, so the
         // refusal comes from the file being open for output.
         common::OpenFile("mylongfile.txt", 2, common::FileMode::kOutput);
         common::OpenFile("MyLongFile.TXT", 1, common::FileMode::kLineInput);
       },
       55},
      {"output of a file open for input",
       [] {
         // The reverse order: a file being read, in block mode too, cannot be opened for output
         // under another spelling.
         common::OpenFile("a.txt", 1, common::FileMode::kBlock);
         common::OpenFile("A.TXT", 2, common::FileMode::kOutput);
       },
       55},
      {"at end of output",
       [] {
         // The rows share one folder, so later rows open an O.TXT that is already there; kOutput
         // accepts that.
         common::OpenFile("o.txt", 2, common::FileMode::kOutput);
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
         // Block mode reads too, yet it does not allow reading by lines.
         common::OpenFile("a.txt", 1, common::FileMode::kBlock);
         common::ReadLine(1, line);
       },
       54},
      {"positioning output",
       [] {
         // Position 1 is in range, so the error is 54 for the mode and not 63 for the position.
         common::OpenFile("o.txt", 2, common::FileMode::kOutput);
         common::SetFilePosition(2, 1);
       },
       54},
      {"block read of line input",
       [&] {
         // The position is valid here as well, which leaves the mode as the only cause.
         common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
         common::ReadBlock(1, 1, line);
       },
       54},
      {"position 0",
       [] {
         // Positions count from 1, so 0 lies before the first byte.
         common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
         common::SetFilePosition(1, 0);
       },
       63},
      {"block at position 0",
       [&] {
         // The second argument of ReadBlock is the position, and the mode is the right one, so 63
         // comes from the 0 alone.
         common::OpenFile("a.txt", 1, common::FileMode::kBlock);
         common::ReadBlock(1, 0, line);
       },
       63},
  };
  // The rows reuse channels 1 and 2, so each fatal end must leave them closed; otherwise the next
  // row would report 55 instead of its own number.
  for (const auto& c : cases) EXPECT_EQ(FatalNumber(c.body), c.error) << c.what;

  // Reading one file on two channels is allowed.
  common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
  common::OpenFile("A.TXT", 3, common::FileMode::kBlock);
  // Channel 200 was not opened here: closing it along with the open ones must pass without a fatal
  // error.
  common::CloseFiles({1, 3, 200});
}

}  // namespace
