// Both programs on the names people have today, end to end: long names in
// any case, siblings of the same 8 + 3 shape, names in UTF-8, a long path.
// The file typed is the file read; the file named is the file made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/posix/tmux_session.h"
#include "tests/required_tool.h"
#include "tests/run_program.h"

namespace {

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
      {LOWFOLD_PATH,
       {"report.doc"},
       {"report.doc", "REPORT.DOC"},
       FoldReport("REPORT.DOC", "REPORT.TXT"),
       {{"REPORT.TXT", LinesOf("report.doc")}}},
      {LOWFOLD_PATH, {"Report.Doc"}, {"report.doc", "REPORT.DOC"}, "File not found!\r\n\r\n", {}},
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
      // A name a DOS program wrote, in code page 437 bytes, is taken as it is.
      {SEGMIT_PATH,
       {"caf\x82.txt", "2"},
       {"caf\x82.txt"},
       SplitOutput("CAF\x82.TXT", 2),
       {{"CAF\xC3\xA9.001", Line("caf\x82.txt", 1)}, {"CAF\xC3\xA9.002", Line("caf\x82.txt", 2)}}},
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
    dir.Write(name, LinesOf(name));
    dir.Write(c.args[0], LinesOf(name));
    const std::vector<std::string> before = dir.List();
    ProgramRun run = RunProgram(c.program, c.args, dir.path());
    EXPECT_EQ(run.exitCode, 255) << c.program;
    EXPECT_EQ(run.output, c.output) << c.program;
    EXPECT_EQ(run.errors, c.errors) << c.program;
    EXPECT_EQ(dir.List(), before) << c.program;
  }
}

// The whole command line is the tail: a path of 122 characters and the
// count after it, 16, which a tail cut at 126 bytes made 1.
TEST(LongNamesRun, ALongPathKeepsTheCountAfterIt) {
  ScratchDir dir;
  std::string path;
  for (int i = 0; i < 10; ++i) path += "folder-" + std::to_string(10 + i) + "/";
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(dir.Join(path.substr(0, slash)).c_str(), 0777);
  path += "notes-of-the-weeks.txt";
  ASSERT_EQ(path.size(), 122u);
  std::string lines;
  for (int i = 1; i <= 32; ++i) lines += "line " + std::to_string(i) + "\r\n";
  dir.Write(path, lines);
  ProgramRun run = RunProgram(SEGMIT_PATH, {"./" + path, "16"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  for (int part = 1; part <= 16; ++part) {
    char name[16];
    std::snprintf(name, sizeof name, "NOTES-OF.%03d", part);
    EXPECT_EQ(dir.Read(folder + name), "line " + std::to_string(2 * part - 1) + "\r\nline " +
                                           std::to_string(2 * part) + "\r\n")
        << name;
  }
}

// At a terminal the name shows as typed, é and all, and "Output file  -"
// shows the part by its 8 + 3 name, which the folder then holds.
TEST(LongNamesRun, TheScreenShowsUtf8NamesAndThePartsAsMade) {
  REQUIRE_TOOL("tmux", "tmux");
  ScratchDir dir;
  const std::string name = "cr\xC3\xA8me-br\xC3\xBBl\xC3\xA9\x65.txt";  // crème-brûlée.txt
  dir.Write(name, LinesOf(name));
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

}  // namespace
