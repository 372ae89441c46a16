// Both programs on names end to end: long names in any case, siblings of
// the same 8 + 3 shape, names in UTF-8, a long path, the names the rules
// refuse and names as a user types them. The file typed is the file read;
// the file named is the file made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/emulated_programs.h"
#include "tests/support/programs.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#else
#include "tests/support/posix/tmux_session.h"
#include "tests/support/required_tool.h"
#endif

namespace {

// A made name with é (82h) as the host spells it: UTF-8 on POSIX, code page
// 437 on Windows, which turns it into UTF-16.
#ifdef _WIN32
const std::string kCafe = "CAF\x82";
#else
const std::string kCafe = "CAF\xC3\xA9";
#endif

const std::string kWorking = "\r\nWorking - Please stand by . . .\r\n";

std::string Counting(const std::string& name) {
  return "Counting lines in " + name + " - please stand by . . . ";
}

std::string SplitOutput(const std::string& name, int lines) {
  return Counting(name) + "\r\nCurrent line -       of " + name + ", with " +
         std::to_string(lines) + " total\r\nOutput file  -\r\nFinished!\r\n\r\n";
}

std::string FoldReport(const std::string& inName, const std::string& outName) {
  return kWorking + "\r\n\r\nFinished - " + inName + " has been copied to\r\n           " +
         outName +
         " with all high-order ASCII\r\n"
         "           characters replaced by printable low-order characters.\r\n\r\n";
}

using Files = std::vector<std::pair<std::string, std::string>>;  // name, contents

// Line n of a file's two: the file's name, in 7 bits (so the fold keeps it).
std::string Line(const std::string& name, int n) {
  std::string line = name;
  for (char& c : line)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return line + " " + std::to_string(n) + "\r\n";
}

std::string LinesOf(const std::string& name) {
  return Line(name, 1) + Line(name, 2);
}

TEST(LongNamesRun, TheFileTypedIsTheFileReadAndMessagesNameTheFilesMade) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::vector<std::string> entries;  // made with LinesOf(name)
    std::string output;
    Files made;  // every file the run makes, with its contents
  } cases[] = {
      {LOWFOLD_PATH,
       {"report-may.doc"},
       {"report-may.doc", "report-march.doc"},
       FoldReport("REPORT-MAY.DOC", "REPORT-M.TXT"),
       {{"REPORT-M.TXT", LinesOf("report-may.doc")}}},
      {SEGMIT_PATH,
       {"invoice-2024-02.txt", "2"},
       {"invoice-2024-02.txt", "invoice-2024-01.txt"},
       SplitOutput("INVOICE-2024-02.TXT", 2),
       {{"INVOICE-.001", Line("invoice-2024-02.txt", 1)},
        {"INVOICE-.002", Line("invoice-2024-02.txt", 2)}}},
      {SEGMIT_PATH,
       {"data.jsonl", "2"},
       {"data.jsonl", "data.json"},
       SplitOutput("DATA.JSONL", 2),
       {{"DATA.001", Line("data.jsonl", 1)}, {"DATA.002", Line("data.jsonl", 2)}}},
      {SEGMIT_PATH, {"server.log", "2"}, {"server.log~"}, "SERVER.LOG not found!\r\n", {}},
      {LOWFOLD_PATH, {"report.doc"}, {"report.docx"}, "File not found!\r\n\r\n", {}},
#ifndef _WIN32
      // Entries equal ignoring case, which only a POSIX file system holds.
      {LOWFOLD_PATH,
       {"report.doc"},
       {"report.doc", "REPORT.DOC"},
       FoldReport("REPORT.DOC", "REPORT.TXT"),
       {{"REPORT.TXT", LinesOf("report.doc")}}},
      {LOWFOLD_PATH, {"Report.Doc"}, {"report.doc", "REPORT.DOC"}, "File not found!\r\n\r\n", {}},
#endif
      {LOWFOLD_PATH,
       {"ORDERFORM1.DOC"},
       {"ORDERFORM1.DOC", "ORDERFORM2.DOC"},
       FoldReport("ORDERFORM1.DOC", "ORDERFOR.TXT"),
       {{"ORDERFOR.TXT", LinesOf("ORDERFORM1.DOC")}}},
      {LOWFOLD_PATH,
       {"ORDERFORM2.DOC"},
       {"ORDERFORM2.DOC", "orderfor.txt"},
       "ORDERFOR.TXT already exists!\r\nDelete or rename before converting.\r\n\r\n",
       {}},
      {SEGMIT_PATH,
       {"reportfile2025.txt", "2"},
       {"reportfile2025.txt", "REPORTFI.001"},
       Counting("REPORTFILE2025.TXT") + "\r\nREPORTFI.001 already exists - process aborted.\r\n",
       {}},
      {SEGMIT_PATH,
       {"data.txt", "2"},
       {"data.txt", "data.0010"},
       SplitOutput("DATA.TXT", 2),
       {{"DATA.001", Line("data.txt", 1)}, {"DATA.002", Line("data.txt", 2)}}},
#ifndef _WIN32
      // UTF-8 names are code page 437 characters inside: é is 82h on
      // standard output, the 8 + 3 cut counts characters, and made names
      // are UTF-8 again.
      {SEGMIT_PATH,
       {"caf\xC3\xA9.txt", "2"},
       {"caf\xC3\xA9.txt"},
       SplitOutput("CAF\x82.TXT", 2),
       {{"CAF\xC3\xA9.001", Line("caf\xC3\xA9.txt", 1)},
        {"CAF\xC3\xA9.002", Line("caf\xC3\xA9.txt", 2)}}},
      {LOWFOLD_PATH,
       {"cr\xC3\xA8me-br\xC3\xBBl\xC3\xA9\x65.doc"},
       {"cr\xC3\xA8me-br\xC3\xBBl\xC3\xA9\x65.doc"},
       FoldReport("CR\x8AME-BR\x96L\x82\x45.DOC", "CR\x8AME-BR.TXT"),
       {{"CR\xC3\xA8ME-BR.TXT", LinesOf("cr\xC3\xA8me-br\xC3\xBBl\xC3\xA9\x65.doc")}}},
#endif
      // A name a DOS program wrote, in code page 437 bytes, is taken as it is.
      {SEGMIT_PATH,
       {"caf\x82.txt", "2"},
       {"caf\x82.txt"},
       SplitOutput("CAF\x82.TXT", 2),
       {{kCafe + ".001", Line("caf\x82.txt", 1)}, {kCafe + ".002", Line("caf\x82.txt", 2)}}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.program) + " " + c.args[0];
    ScratchDir dir;
    for (const std::string& entry : c.entries) dir.Write(entry, LinesOf(entry));
    ProgramRun run = RunProgram(c.program, c.args, dir.path());
    // A run that makes nothing here is one the programs' own checks refused.
    EXPECT_EQ(run.exitCode, c.made.empty() ? 1 : 0) << what;
    EXPECT_EQ(run.output, c.output) << what;
    std::vector<std::string> expected = c.entries;
    for (const auto& [name, contents] : c.made) {
      expected.push_back(name);
      if (dir.Has(name)) {
        EXPECT_EQ(dir.Read(name), contents) << what << ": " << name;
      }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.List(), expected) << what;
  }
}

// The whole command line is the tail: a path of 122 characters and the
// count after it, 16, which a tail cut at 126 bytes made 1.
TEST(LongNamesRun, ALongPathKeepsTheCountAfterIt) {
  // Typed with the host's own separator.
#ifdef _WIN32
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  ScratchDir dir;
  std::string folder;
  for (int i = 0; i < 10; ++i) folder += "folder-" + std::to_string(10 + i) + separator;
  dir.MakeFolders(folder);
  const std::string path = folder + "notes-of-the-weeks.txt";
  ASSERT_EQ(path.size(), 122u);
  dir.Write(path, NumberedLines(32));
  ProgramRun run = RunProgram(SEGMIT_PATH, {std::string(".") + separator + path, "16"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (int part = 1; part <= 16; ++part) {
    char name[16];
    std::snprintf(name, sizeof name, "NOTES-OF.%03d", part);
    EXPECT_EQ(dir.Read(folder + name), NumberedLines(2, 2 * part - 1)) << name;
  }
}

// What standard error shows of a name, when it is not a console, a
// control byte as "^I": UTF-8 on Linux; on Windows the code page of a run
// without a console window, the OEM one, 437 where the tests run.
std::string ShownName(const std::string& hostName) {
  std::string shown;
  for (char c : hostName) {
    if (static_cast<unsigned char>(c) < 0x20) {
      shown += '^';
      shown += static_cast<char>(c ^ 0x40);
    } else {
      shown += c;
    }
  }
  return shown;
}

// Every one of these is refused at the first exists test, before anything is
// read or created, even where a host file bears the name; standard error
// names the name as typed and the rule it breaks.
TEST(NamesRunTest, BadNamesEndInError64AndCreateNothing) {
  const std::string cannotHold = "a DOS name cannot hold ";
  struct Case {
    std::string name;
    std::string rule;
  } cases[] = {
      {"a+b.txt", cannotHold + "+"},
      {"a,b", cannotHold + ","},
      {"a;b", cannotHold + ";"},
      {"a=b", cannotHold + "="},
      {"a<b", cannotHold + "<"},
      {"a>b", cannotHold + ">"},
      {"a[b", cannotHold + "["},
      {"a]b", cannotHold + "]"},
      {"a|b", cannotHold + "|"},
      {"ab:c", cannotHold + ":"},
      // What a quoted name with a blank comes to: the quote is the fault,
      // and the words say why quoting does not help.
      {"a\"b", "a DOS name cannot hold a blank or a double quote"},
      {"\"my", "a DOS name cannot hold a blank or a double quote"},
      // A control byte never reaches the terminal as itself. (Not a tab: on
      // POSIX an argument that holds one reaches the tail in quotes.)
      {"notes.txt\x01x", cannotHold + "^A"},
      {"caf" + kCafe.substr(3) + "+old.txt", cannotHold + "+"},
      {"a.b.c", "a second dot"},
      {"c.v2.doc", "a second dot"},
      {"V1.2.3", "a second dot"},
      {".abc", "a dot at its start"},
      {"...", "a dot at its start"},
      {"c:\\..\\notes.txt", "a .. above the root"},
      // Ten 11-letter components shape to 12 characters each: 132 in all.
      {"abcdefghijk\\abcdefghijk\\abcdefghijk\\abcdefghijk\\abcdefghijk\\abcdefghijk\\"
       "abcdefghijk\\abcdefghijk\\abcdefghijk\\abcdefghijk",
       "over 129 characters with the drive and folders in front"},
  };
  for (const Program& program : kPrograms) {
    for (const Case& c : cases) {
      const std::string& name = c.name;
      ScratchDir dir;
      dir.Write("notes.txt", NumberedLines(3));
      bool holdable = name.find_first_of("\\\x01") == std::string::npos && name[0] != '.';
#ifdef _WIN32
      // Windows holds no file of these characters.
      holdable = holdable && name.find_first_of("<>:\"|") == std::string::npos;
#endif
      dir.Write(holdable ? name : "other", NumberedLines(3));
      const std::vector<std::string> before = dir.List();
      ProgramRun run = RunProgram(program.path, {name}, dir.path());
      EXPECT_EQ(run.exitCode, 255) << program.path << " " << name;
      std::string text;
      EXPECT_TRUE(EndsWithReport(run.output, ReportStart(program, 64), &text))
          << name << ": " << run.output;
      EXPECT_EQ(run.output.substr(run.output.size() - 11), "0019:0000\r\n") << name;
      EXPECT_EQ(text, "") << name;
      EXPECT_EQ(run.errors, std::string(program.name) + ": bad file name " + ShownName(name) +
                                ": " + c.rule + " (error 64 at 0019:0000)" + kHostLineEnd);
      EXPECT_EQ(dir.List(), before) << name;
    }
  }
}

// A blank still ends the name: nothing by the longer name is found.
TEST(NamesRunTest, BlankEndsTheName) {
  ScratchDir dir;
  dir.Write("MENU.DOC", NumberedLines(3));
  ProgramRun run = RunProgram(LOWFOLD_PATH, {"menu.doc", "extra"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "File not found!\r\n\r\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"MENU.DOC"});
}

// Names as a Unix user or a script types them: a doubled separator is one,
// ".." above the root is a bad name however it is written, and a trailing
// "." names the file itself, for the names made from it too.
TEST(NamesRunTest, NamesAsTypedOnUnix) {
  ScratchDir dir;
  dir.MakeFolders("a/b");
  const std::string start = dir.Join("a/b");  // where the climbing runs start
  std::string aboveRoot, aboveRootDos;
  for (int i = 0; i <= DepthOf(start); ++i) aboveRoot += "../", aboveRootDos += "..\\";
  struct Case {
    const Program& program;
    std::vector<std::string> args;
    std::vector<std::string> made;  // in the run's folder; none: the run ends in error 64
  } cases[] = {
      {kSegmit, {"sub//g.txt", "3"}, {"sub/G.001", "sub/G.002", "sub/G.003"}},
      {kSegmit, {aboveRoot + "x.txt", "2"}, {}},
      {kLowfold, {aboveRootDos + "x"}, {}},
      {kLowfold, {"menu.doc\\."}, {"MENU.TXT"}},
      {kLowfold, {"./menu.doc/."}, {"MENU.TXT"}},
      {kSegmit, {"sub/g.txt/.", "2"}, {"sub/G.001", "sub/G.002"}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.program.name) + " " + c.args[0];
    ScratchDir run;
    run.MakeFolders("sub");
    run.Write("sub/G.TXT", NumberedLines(6));
    run.Write("MENU.DOC", NumberedLines(2));
    // The climbing names reach the root from a/b; the others stay below it.
    const std::string folder = c.made.empty() ? start : run.path();
    ProgramRun result = RunProgram(c.program.path, c.args, folder);
    if (c.made.empty()) {
      EXPECT_EQ(result.exitCode, 255) << what << ": " << result.output;
      EXPECT_TRUE(EndsWithReport(result.output, ReportStart(c.program, 64)))
          << what << ": " << result.output;
      EXPECT_EQ(result.output.substr(result.output.size() - 11), "0019:0000\r\n") << what;
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << what << ": " << result.output;
    for (const std::string& name : c.made) EXPECT_TRUE(run.Has(name)) << what << ": " << name;
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a"});
}

}  // namespace

#ifndef _WIN32

// Names on a POSIX host end to end: arguments in UTF-8 that code page 437
// lacks, arguments with blanks or none at all, and UTF-8 names on a
// terminal's screen.
namespace {

// A character that code page 437 lacks can be in no name: the run ends at
// once with error 64, makes nothing, and standard error says which.
TEST(LongNamesRun, ACharacterCodePage437LacksIsError64AtOnce) {
  const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt";  // 日本語.txt
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string output;
    std::string errors;
  } cases[] = {
      {SEGMIT_PATH,
       {name, "2"},
       "\r\nError 64 occurred in module SEGMIT   at address 0003:0000\r\n",
       "segmit: cannot take U+65E5 in a file name: code page 437 has no such character (error 64 "
       "at 0003:0000)\n"},
      {LOWFOLD_PATH,
       {"caf\xC3\xA9-\xF0\x9F\x98\x80.doc"},  // an emoji after a character the code page has
       "\r\nError 64 occurred in module LOWFOLD  at address 0003:0000\r\n",
       "lowfold: cannot take U+1F600 in a file name: code page 437 has no such character (error "
       "64 at 0003:0000)\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write(name, NumberedLines(2));
    dir.Write(c.args[0], NumberedLines(2));
    const std::vector<std::string> before = dir.List();
    ProgramRun run = RunProgram(c.program, c.args, dir.path());
    EXPECT_EQ(run.exitCode, 255) << c.program;
    EXPECT_EQ(run.output, c.output) << c.program;
    EXPECT_EQ(run.errors, c.errors) << c.program;
    EXPECT_EQ(dir.List(), before) << c.program;
  }
}

// At a terminal the name shows as typed, é and all, and "Output file  -"
// shows the part by its 8 + 3 name, which the folder then holds.
TEST(LongNamesRun, TheScreenShowsUtf8NamesAndThePartsAsMade) {
  SKIP_WHERE_EMULATED(kNoSessionUnderEmulator);
  REQUIRE_TOOL("tmux", "tmux");
  ScratchDir dir;
  const std::string name = "cr\xC3\xA8me-br\xC3\xBBl\xC3\xA9\x65.txt";  // crème-brûlée.txt
  dir.Write(name, NumberedLines(2));
  TmuxSession pane(80, 25, dir.path(), ShellQuote(SEGMIT_PATH) + " " + ShellQuote(name) + " 2");
  ASSERT_TRUE(pane.WaitForEnd());
  PaneCapture screen = pane.Capture();
  SCOPED_TRACE(screen.Text());
  const std::string shown = "CR\xC3\xA8ME-BR\xC3\xBBL\xC3\xA9\x45.TXT";  // CRèME-BRûLéE.TXT
  EXPECT_EQ(screen.rows[0], "Counting lines in " + shown + " - please stand by . . .");
  EXPECT_EQ(screen.rows[1], "Current line - 2     of " + shown + ", with 2 total");
  EXPECT_EQ(screen.rows[2], "Output file  - CR\xC3\xA8ME-BR.002");
  EXPECT_EQ(screen.rows[3], "Finished!");
  EXPECT_EQ(dir.List(),
            (std::vector<std::string>{"CR\xC3\xA8ME-BR.001", "CR\xC3\xA8ME-BR.002", name}));
}

// The tail holds the arguments as Windows' command line would: one that is
// empty or holds a blank or tab in quotes. So a name with a blank is never
// the file named by its first word, and an empty argument never lets the
// next one take the name's place: the quote makes a bad name, or the blank
// a name no file has.
TEST(ArgumentsRun, AnEmptyArgumentOrOneWithABlankNeverNamesAnotherFile) {
  struct Case {
    const Program& program;
    std::vector<std::string> args;
    int exitCode;
    int report;          // the fatal report's number; 0 for none
    std::string output;  // all of it, when there is no report
    std::vector<std::string> made;
  } cases[] = {
      {kSegmit, {"my file.txt", "5"}, 255, 64, "", {}},
      {kLowfold, {"my file.txt"}, 1, 0, "File not found!\r\n\r\n", {}},
      {kSegmit, {"", "3"}, 255, 64, "", {}},
      {kLowfold, {""}, 255, 64, "", {}},
      // An empty count is no count: the two parts of the default.
      {kSegmit, {"my", ""}, 0, 0, "", {"MY.001", "MY.002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.name) + " with " + std::to_string(c.args.size()) +
                 " arguments, the first \"" + c.args[0] + "\"");
    ScratchDir dir;
    for (const char* name : {"my", "my file.txt", "3"}) dir.Write(name, NumberedLines(4));
    const std::vector<std::string> before = dir.List();
    ProgramRun run = RunProgram(c.program.path, c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    if (c.report != 0) {
      EXPECT_TRUE(EndsWithReport(run.output, ReportStart(c.program, c.report))) << run.output;
    } else if (!c.output.empty()) {
      EXPECT_EQ(run.output, c.output);
    }
    std::vector<std::string> after = before;
    after.insert(after.end(), c.made.begin(), c.made.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(dir.List(), after);
  }
}

}  // namespace

#endif  // _WIN32

#ifdef _WIN32

// Names on Windows, end to end: hidden and system files are not found but
// still take an output's name, and a name of another machine's share is a
// bad name.
namespace {

void SetAttributes(const ScratchDir& dir, const std::string& name, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(HostPath(dir.Join(name)).c_str(), attributes)) << name;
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
      dir.Write("notes.txt", NumberedLines(2));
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
      dir.Write("menu.doc", NumberedLines(2));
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
  ASSERT_TRUE(CreateDirectoryW(HostPath(root + server).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(HostPath(root + server + "\\share").c_str(), nullptr));
  {
    std::FILE* file = _wfopen(HostPath(root + server + "\\share\\notes.txt").c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fputs("a\r\nb\r\n", file);
    std::fclose(file);
  }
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
    EXPECT_EQ(run.exitCode, 255) << c.program;
    EXPECT_EQ(run.output, c.report) << c.program;
    EXPECT_EQ(run.errors, c.errors) << c.program;
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(HostPath(root + server + "\\share")))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
  std::error_code ignored;
  std::filesystem::remove_all(HostPath(root + server), ignored);
}

}  // namespace

#endif  // _WIN32
