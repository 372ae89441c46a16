// Names on Windows, end to end: hidden and system files are not found but
// still take an output's name, and a name of another machine's share is a
// bad name.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// The attributes given replace the file's whole set. A failed ASSERT in this helper returns only
// from the helper: the test is marked failed but goes on.
void SetAttributes(const ScratchDir& dir, const std::string& name, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(HostPath(dir.Join(name)).c_str(), attributes)) << name;
}

TEST(WindowsHiddenFilesRun, AHiddenOrSystemInputIsNotFound) {
  // segmit repeats the name or pattern in capitals, while lowfold's message names no file.
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* output;
  } cases[] = {
      {SEGMIT_PATH, {"notes.txt", "2"}, "NOTES.TXT not found!\r\n"},
      {LOWFOLD_PATH, {"notes.txt"}, "File not found!\r\n\r\n"},
      {SEGMIT_PATH, {"*.txt", "2"}, "*.TXT not found!\r\n"},  // no wildcard matches one either
  };
  // Each attribute is set alone, so hidden and system must each be enough by itself.
  for (DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
    for (const Case& c : cases) {
      ScratchDir dir;
      dir.Write("notes.txt", NumberedLines(2));
      SetAttributes(dir, "notes.txt", attribute);
      ProgramRun run = RunProgram(c.program, c.args, dir.path());
      EXPECT_EQ(run.exitCode, 1) << c.program << " " << attribute;
      EXPECT_EQ(run.output, c.output) << c.program << " " << attribute;
      // The listing includes hidden and system files, so this shows both that the input is still
      // there and that no output was made beside it.
      EXPECT_EQ(dir.List(), std::vector<std::string>{"notes.txt"}) << c.program;
    }
  }
}

TEST(WindowsHiddenFilesRun, AHiddenOrSystemFileStillTakesAnOutputName) {
  // `taken` is the output name the run would need. It lies on the disk in small letters and is
  // reported in capitals, and segmit has already announced its count when it refuses.
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* taken;
    const char* output;
  } cases[] = {
      {SEGMIT_PATH,
       {"menu.doc", "2"},
       "menu.002",
       "Counting lines in MENU.DOC - please stand by . . . \r\n"
       "MENU.002 already exists - process aborted.\r\n"},
      {LOWFOLD_PATH,
       {"menu.doc"},
       "menu.txt",
       "MENU.TXT already exists!\r\nDelete or rename before converting.\r\n\r\n"},
  };
  for (DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
    for (const Case& c : cases) {
      ScratchDir dir;
      dir.Write("menu.doc", NumberedLines(2));
      dir.Write(c.taken, "keep");
      SetAttributes(dir, c.taken, attribute);
      ProgramRun run = RunProgram(c.program, c.args, dir.path());
      EXPECT_EQ(run.exitCode, 1) << c.program << " " << attribute;
      EXPECT_EQ(run.output, c.output) << c.program << " " << attribute;
      std::vector<std::string> expected = {"menu.doc", c.taken};
      // List gives names in sorted order, and the taken name may fall on either side of the input:
      // menu.002 comes before menu.doc, menu.txt after it.
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(dir.List(), expected) << c.program;
    }
  }
}

// \\SERVER\SHARE\NOTES.TXT is another machine's file: a bad name at the
// exists test, however it is written, and never the folder SERVER\SHARE of
// the current drive, which holds such a file here.
TEST(WindowsServerNamesRun, AServerNameIsError64AndNeverAFolderOfTheDrive) {
  ScratchDir dir;
  // At most five digits of the process id keep the name within DOS's eight characters: process
  // 123456 gives TU23456.
  const std::string server = "TU" + std::to_string(GetCurrentProcessId() % 100000);
  // The decoy must be on the drive the runs start from, the scratch folder's, since a name that
  // lost its first slash would be looked for from that drive's root.
  const std::string root = dir.path().substr(0, 3);  // "C:\"
  // Creation fails if the folder is already there, so past this point the tree is the test's own
  // and may be removed at the end.
  ASSERT_TRUE(CreateDirectoryW(HostPath(root + server).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(HostPath(root + server + "\\share").c_str(), nullptr));
  {
    std::FILE* file = _wfopen(HostPath(root + server + "\\share\\notes.txt").c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fputs("a\r\nb\r\n", file);
    std::fclose(file);
  }
  // One case has backslashes and the other forward slashes. Standard error gives the name as it
  // was typed, and the report pads the module name to eight characters, hence the uneven blanks
  // before "at".
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* report;
    std::string errors;
  } cases[] = {
      {SEGMIT_PATH,
       {"\\\\" + server + "\\share\\notes.txt", "2"},
       "\r\nError 64 occurred in module SEGMIT   at address 0019:0000\r\n",
       "segmit: bad file name \\\\" + server +
           "\\share\\notes.txt: a share on another machine (error 64 at 0019:0000)\r\n"},
      {LOWFOLD_PATH,
       {"//" + server + "/share/notes.txt"},
       "\r\nError 64 occurred in module LOWFOLD  at address 0019:0000\r\n",
       "lowfold: bad file name //" + server +
           "/share/notes.txt: a share on another machine (error 64 at 0019:0000)\r\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunProgram(c.program, c.args, dir.path());
    // The code for a numbered error; a name merely not found, as in the tests above, ends with 1.
    EXPECT_EQ(run.exitCode, 255) << c.program;
    EXPECT_EQ(run.output, c.report) << c.program;
    EXPECT_EQ(run.errors, c.errors) << c.program;
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(HostPath(root + server + "\\share")))
    left.push_back(entry.path().filename().string());
  // A run that took the decoy for its input would leave its output beside it.
  EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
  std::error_code ignored;
  // With an error code passed, a failed removal does not throw, so leftovers cannot fail the test.
  std::filesystem::remove_all(HostPath(root + server), ignored);
}

}  // namespace
