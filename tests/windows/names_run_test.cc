// Names on Windows, end to end: hidden and system files are not found but
// still take an output's name, a name of another machine's share is a bad
// name, and typed names, the names made and the command tail behave as on
// Linux.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/windows/wide_text.h"
#include "tests/run_program.h"
#include "tests/windows/run_windows.h"

namespace {

std::wstring Wide(const std::string& path) {
  return platform::WideFromCp437(path);
}

std::string Lines(const std::string& name) {
  return name + " 1\r\n" + name + " 2\r\n";
}

void SetAttributes(const ScratchDir& dir, const std::string& name, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(Wide(dir.Join(name)).c_str(), attributes)) << name;
}

TEST(WindowsHiddenFilesRun, AHiddenOrSystemInputIsNotFound) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* output;
  } cases[] = {
      {SEGMIT_PATH, {"notes.txt", "2"}, "NOTES.TXT not found!\r\n"},
      {LOWFOLD_PATH, {"notes.txt"}, "File not found!\r\n\r\n"},
      {SEGMIT_PATH, {"*.txt", "2"}, "*.TXT not found!\r\n"},  // no wildcard matches one either
  };
  for (DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
    for (const Case& c : cases) {
      ScratchDir dir;
      dir.Write("notes.txt", Lines("notes"));
      SetAttributes(dir, "notes.txt", attribute);
      ProgramRun run = RunProgram(c.program, c.args, dir.path());
      EXPECT_EQ(run.exitCode, 1) << c.program << " " << attribute;
      EXPECT_EQ(run.output, c.output) << c.program << " " << attribute;
      EXPECT_EQ(dir.List(), std::vector<std::string>{"notes.txt"}) << c.program;
    }
  }
}

TEST(WindowsHiddenFilesRun, AHiddenOrSystemFileStillTakesAnOutputName) {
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
      dir.Write("menu.doc", Lines("menu"));
      dir.Write(c.taken, "keep");
      SetAttributes(dir, c.taken, attribute);
      ProgramRun run = RunProgram(c.program, c.args, dir.path());
      EXPECT_EQ(run.exitCode, 1) << c.program << " " << attribute;
      EXPECT_EQ(run.output, c.output) << c.program << " " << attribute;
      std::vector<std::string> expected = {"menu.doc", c.taken};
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
  const std::string server = "TU" + std::to_string(GetCurrentProcessId() % 100000);
  const std::string root = dir.path().substr(0, 3);  // "C:\"
  ASSERT_TRUE(CreateDirectoryW(Wide(root + server).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(Wide(root + server + "\\share").c_str(), nullptr));
  {
    std::FILE* file = _wfopen(Wide(root + server + "\\share\\notes.txt").c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fputs("a\r\nb\r\n", file);
    std::fclose(file);
  }
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* report;
    const char* errors;
  } cases[] = {
      {SEGMIT_PATH,
       {"\\\\" + server + "\\share\\notes.txt", "2"},
       "\r\nError 64 occurred in module SEGMIT   at address 0019:0000\r\n",
       "segmit: error 64 (bad file name) at 0019:0000\r\n"},
      {LOWFOLD_PATH,
       {"//" + server + "/share/notes.txt"},
       "\r\nError 64 occurred in module LOWFOLD  at address 0019:0000\r\n",
       "lowfold: error 64 (bad file name) at 0019:0000\r\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunProgram(c.program, c.args, dir.path());
    EXPECT_EQ(run.exitCode, 255) << c.program;
    EXPECT_EQ(run.output, c.report) << c.program;
    EXPECT_EQ(run.errors, c.errors) << c.program;
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(Wide(root + server + "\\share")))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
  std::error_code ignored;
  std::filesystem::remove_all(Wide(root + server), ignored);
}

// As on Linux: the name typed is the file read, siblings of the same 8 + 3
// shape and entries of other names are never reached, and the messages
// name the files by the 8 + 3 names they are made under.
TEST(WindowsNamesRun, TheFileTypedIsTheFileReadAndMessagesNameTheFilesMade) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::vector<std::string> entries;
    std::string output;
    std::vector<std::string> made;
  } cases[] = {
      {LOWFOLD_PATH,
       {"report-may.doc"},
       {"report-may.doc", "report-march.doc"},
       "\r\nWorking - Please stand by . . .\r\n\r\n\r\nFinished - REPORT-MAY.DOC has been copied "
       "to\r\n           REPORT-M.TXT with all high-order ASCII\r\n           characters replaced "
       "by printable low-order characters.\r\n\r\n",
       {"REPORT-M.TXT"}},
      {SEGMIT_PATH, {"server.log", "2"}, {"server.log~"}, "SERVER.LOG not found!\r\n", {}},
      {LOWFOLD_PATH, {"report.doc"}, {"report.docx"}, "File not found!\r\n\r\n", {}},
      {SEGMIT_PATH,
       {"reportfile2025.txt", "2"},
       {"reportfile2025.txt", "REPORTFI.001"},
       "Counting lines in REPORTFILE2025.TXT - please stand by . . . \r\nREPORTFI.001 already "
       "exists - process aborted.\r\n",
       {}},
      {SEGMIT_PATH,
       {"data.txt", "2"},
       {"data.txt", "data.0010"},
       "Counting lines in DATA.TXT - please stand by . . . \r\nCurrent line -       of "
       "DATA.TXT, with 2 total\r\nOutput file  -\r\nFinished!\r\n\r\n",
       {"DATA.001", "DATA.002"}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.program) + " " + c.args[0];
    ScratchDir dir;
    for (const std::string& entry : c.entries) dir.Write(entry, Lines(entry));
    ProgramRun run = RunProgram(c.program, c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.made.empty() ? 1 : 0) << what;
    EXPECT_EQ(run.output, c.output) << what;
    std::vector<std::string> expected = c.entries;
    expected.insert(expected.end(), c.made.begin(), c.made.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.List(), expected) << what;
    if (c.program == std::string(LOWFOLD_PATH) && !c.made.empty()) {
      EXPECT_EQ(dir.Read(c.made[0]), Lines(c.args[0])) << what;
    }
  }
}

// The whole command line is the tail: the count after a path of 122
// characters stays 16.
TEST(WindowsNamesRun, ALongPathKeepsTheCountAfterIt) {
  ScratchDir dir;
  std::string path;
  for (int i = 0; i < 10; ++i) {
    path += "folder-" + std::to_string(10 + i) + "\\";
    ASSERT_TRUE(CreateDirectoryW(Wide(dir.Join(path)).c_str(), nullptr));
  }
  path += "notes-of-the-weeks.txt";
  ASSERT_EQ(path.size(), 122u);
  std::string lines;
  for (int i = 1; i <= 32; ++i) lines += "line " + std::to_string(i) + "\r\n";
  dir.Write(path, lines);
  ProgramRun run = RunProgram(SEGMIT_PATH, {".\\" + path, "16"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string folder = path.substr(0, path.rfind('\\') + 1);
  for (int part = 1; part <= 16; ++part) {
    char name[16];
    std::snprintf(name, sizeof name, "NOTES-OF.%03d", part);
    EXPECT_TRUE(dir.Has(folder + name)) << name;
  }
}

}  // namespace
