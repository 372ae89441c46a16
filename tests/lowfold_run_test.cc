// End-to-end runs of the built lowfold with standard output on a pipe, so the
// console text arrives as a redirected byte stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/line_io.h"
#include "tests/support/run_program.h"

#ifndef _WIN32
#include "tests/support/test_files.h"
#endif

namespace {

// The runs here that convert all print this line before any progress mark or report. The refusals
// compare their whole output without it, so it must not appear before the name checks have passed.
const std::string kWorking = "\r\nWorking - Please stand by . . .\r\n";

// The directory passed last is the one the run works in, so the tests can type bare names such as
// menu.doc.
ProgramRun RunLowfoldIn(const ScratchDir& dir, const std::vector<std::string>& args) {
  return RunProgram(LOWFOLD_PATH, args, dir.path());
}

// Both names are expected in upper case, however they were typed. The first CR LF ends a row of
// progress marks where there is one; without marks it shows as one more blank line.
std::string Report(const std::string& inName, const std::string& outName) {
  return "\r\n\r\nFinished - " + inName +
         " has been copied to\r\n"
         "           " +
         outName +
         " with all high-order ASCII\r\n"
         "           characters replaced by printable low-order characters.\r\n"
         "\r\n";
}

// `count` numbered lines with a box-drawing byte in each, and their folded form.
void MakeLines(int count, std::string& in, std::string& out) {
  // Both strings are appended to and not cleared, so the caller passes them in empty.
  for (int i = 1; i <= count; ++i) {
    in += "\xB3 line " + std::to_string(i) + "\r\n";
    // The box-drawing byte B3h folds to a single '|', so both texts keep the same length.
    out += "| line " + std::to_string(i) + "\r\n";
  }
}

TEST(LowfoldRun, CopiesFoldedLinesWithTheExactConsoleText) {
  ScratchDir dir;
  // The length is given because the NUL would end a plain C string. It also cuts the literal: 30
  // bytes make up the first five lines, "caf", 82h and 1Ah bring it to 35, and only "hi" of
  // "hidden" fits in 37.
  const std::string menu = std::string(
      "\xC9\xCD\xCD\xBB\r\n"
      "\xBA"
      "a\0b\xBA\r\n"            // NUL dropped
      "\xC0\xC4\xD9\r"          // a lone CR ends a line too
      "two\nparts\r\n"          // LF stays inside the line
      "\r\n"                    // an empty line
      "caf\x82\x1Ahidden\r\n",  // 1Ah ends the text mid-line
      37);
  dir.Write("menu.doc", menu);
  ProgramRun run = RunLowfoldIn(dir, {"menu.doc"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kWorking + Report("MENU.DOC", "MENU.TXT"));
  EXPECT_EQ(run.errors,
            "lowfold: menu.doc's text ends at a 1Ah byte (Ctrl-Z, the DOS end of text) in line 6, "
            "byte 35: the rest of that line, 2 bytes, is not copied" +
                std::string(kHostLineEnd));
  ASSERT_TRUE(dir.Has("MENU.TXT"));
  // The text cut by 1Ah still gets its CR LF in the output, and the LF inside "two\nparts" stays a
  // bare LF.
  EXPECT_EQ(dir.Read("MENU.TXT"), "+==+\r\n|ab|\r\n+-+\r\ntwo\nparts\r\n\r\ncaf+\r\n");
  EXPECT_EQ(dir.Read("menu.doc"), menu);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"MENU.TXT", "menu.doc"}));
}

TEST(LowfoldRun, OutputEndsEveryLine) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"last line without a line end", "first\r\nlast \xDB", "first\r\nlast |\r\n"},
      {"empty input", "", ""},
      {"only 1Ah", "\x1A\r\n", ""},
  };
  for (const auto& c : cases) {
    // Each case needs a directory of its own: all of them write IN.TXT, and one left by an earlier
    // case would make the next run refuse.
    ScratchDir dir;
    dir.Write("in.dat", c.in);
    ProgramRun run = RunLowfoldIn(dir, {"in.dat"});
    EXPECT_EQ(run.exitCode, 0) << c.what;
    // Even an input without any lines leaves an output file, of no bytes.
    ASSERT_TRUE(dir.Has("IN.TXT")) << c.what;
    EXPECT_EQ(dir.Read("IN.TXT"), c.out) << c.what;
  }
}

TEST(LowfoldRun, RefusalsTouchNoFile) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {"input already has the output name",
       {"notes.txt"},
       "NOTES.TXT already exists!\r\nDelete or rename before converting.\r\n\r\n"},
      {"output taken",
       {"menu.doc"},
       "MENU.TXT already exists!\r\nDelete or rename before converting.\r\n\r\n"},
      {"missing input", {"gone.doc"}, "File not found!\r\n\r\n"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    // All three files are there in each case. notes.txt would give NOTES.TXT, its own name but for
    // the case of the letters, and that must count as taken.
    dir.Write("notes.txt", "keep \xCD\r\n");
    dir.Write("menu.doc", "doc \xCD\r\n");
    dir.Write("MENU.TXT", "old\r\n");
    ProgramRun run = RunLowfoldIn(dir, c.args);
    EXPECT_EQ(run.exitCode, 1) << c.what;
    // The whole output is compared, so a working line ahead of the refusal would fail here.
    EXPECT_EQ(run.output, c.output) << c.what;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"MENU.TXT", "menu.doc", "notes.txt"}));
    EXPECT_EQ(dir.Read("notes.txt"), "keep \xCD\r\n") << c.what;
    EXPECT_EQ(dir.Read("MENU.TXT"), "old\r\n") << c.what;
  }
}

TEST(LowfoldRun, EmptyTailShowsTheUsageScreen) {
  const std::string usagePrefix = "\r\nLowfold hi-ASCII file converter\r\n";
  const std::string usageEnd =
      "\r\n"
      "Usage:  LOWFOLD filename.ext\r\n"
      "\r\n"
      "Output is filename.TXT, so ASCII input file \r\n"
      "must have a different extension.\r\n"
      "\r\n";
  std::vector<std::vector<std::string>> tails = {{}};
#ifdef _WIN32
  // Blanks alone must count as an empty tail and not as a file name.
  tails.push_back({"  ", " "});  // typed after the name; POSIX would quote such arguments
#endif
  for (const std::vector<std::string>& args : tails) {
    ScratchDir dir;
    ProgramRun run = RunLowfoldIn(dir, args);
    EXPECT_EQ(run.exitCode, 0);
    // This has to stop the test on short output: the sizes are unsigned, so the subtractions below
    // would wrap round and substr would throw.
    ASSERT_GE(run.output.size(), usagePrefix.size() + usageEnd.size());
    EXPECT_EQ(run.output.substr(0, usagePrefix.size()), usagePrefix);
    EXPECT_EQ(run.output.substr(run.output.size() - usageEnd.size()), usageEnd);
    // Exactly two notice lines stand between the title and the usage line.
    std::string notice = run.output.substr(
        usagePrefix.size(), run.output.size() - usagePrefix.size() - usageEnd.size());
    EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 2) << notice;
    EXPECT_TRUE(dir.List().empty());
  }
}

TEST(LowfoldRun, PrintsAMarkEvery25LinesAndWrapsAfter80) {
  const std::string mark = "\xFE";
  std::string eighty;
  for (int i = 0; i < 80; ++i) eighty += mark;
  struct Case {
    int lines;
    std::string marks;
  } cases[] = {
      {24, ""},
      {25, mark},
      {60, mark + mark},
      {2025, eighty + "\r\n" + mark},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    std::string in, out;
    MakeLines(c.lines, in, out);
    dir.Write("long.doc", in);
    ProgramRun run = RunLowfoldIn(dir, {"long.doc"});
    EXPECT_EQ(run.exitCode, 0) << c.lines;
    EXPECT_EQ(run.output, kWorking + c.marks + Report("LONG.DOC", "LONG.TXT")) << c.lines;
    EXPECT_EQ(dir.Read("LONG.TXT"), out) << c.lines;
  }
}

TEST(LowfoldRun, BlanksInsideTheTailBelongToTheName) {
  // The tail names MENU.DOC EXTRA, which is not MENU.DOC: no such file.
  ScratchDir dir;
  // Both files exist, so the refusals come from the name made of the tail and not from an empty
  // directory.
  dir.Write("menu.doc", "\xDA\xBF\r\n");
  dir.Write("my menu.doc", "\xDA\xBF\r\n");
  for (const std::vector<std::string>& tail :
       {std::vector<std::string>{"menu.doc", "extra"}, std::vector<std::string>{"my menu.doc "}}) {
    ProgramRun run = RunLowfoldIn(dir, tail);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "File not found!\r\n\r\n");
  }
  // MakeOutName would turn MENU.DOC EXTRA into MENU.TXT; the list shows that no such output was
  // made.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"menu.doc", "my menu.doc"}));
}

TEST(LowfoldRun, DotInADirectoryNameDoesNotCutTheOutputName) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.Join("old.dir"));
  dir.Write("old.dir/menu.doc", "\xC4\xC4\r\n");
  // The name is typed with a backslash and reported in upper case, yet it must reach the
  // lower-case directory on the host.
  ProgramRun run = RunLowfoldIn(dir, {"old.dir\\menu.doc"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kWorking + Report("OLD.DIR\\MENU.DOC", "OLD.DIR\\MENU.TXT"));
  ASSERT_TRUE(dir.Has("old.dir/MENU.TXT"));
  EXPECT_EQ(dir.Read("old.dir/MENU.TXT"), "--\r\n");
  // A cut at the first dot of the whole path would have put OLD.TXT beside the directory.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"old.dir"});
}

TEST(LowfoldRun, OverlongLineEndsInTheFatalReportAndKeepsEarlierLines) {
  ScratchDir dir;
  const size_t most = static_cast<size_t>(common::kMaxTextLength);
  const std::string longest(most, '\xCD');
  // The second line is exactly as long as a line may be and must pass; the third is one byte
  // longer and ends the run, so "last" is never reached.
  const std::string in =
      "first\r\n" + longest + "\r\n" + std::string(most + 1, 'x') + "\r\nlast\r\n";
  dir.Write("big.doc", in);
  ProgramRun run = RunLowfoldIn(dir, {"big.doc"});
  EXPECT_EQ(run.exitCode, 255);
  std::string before;
  EXPECT_TRUE(
      EndsWithReport(run.output, "\r\nError 05 occurred in module LOWFOLD  at address ", &before))
      << run.output;
  // Two lines were copied, fewer than 25, so no mark stands between the working line and the
  // report.
  EXPECT_EQ(before, kWorking);
  ASSERT_TRUE(dir.Has("BIG.TXT"));
  EXPECT_EQ(dir.Read("BIG.TXT"), "first\r\n" + std::string(most, '=') + "\r\n");
  EXPECT_EQ(dir.Read("big.doc"), in);
}

}  // namespace

#ifndef _WIN32

// A full disk under lowfold, made by /bin/sh's file size limit.
namespace {

// A file-size limit stands in for a full disk: writes past it store nothing
// (EFBIG: the program ignores SIGXFSZ, so it is not killed).
TEST(LowfoldRun, FullDiskEndsInTheFatalReportAndKeepsWhatWasWritten) {
  ScratchDir dir;
  // Lines with a box-drawing byte, and their folded form.
  const std::string in = NumberedLines(400, 1, " \xB3");
  const std::string out = NumberedLines(400, 1, " |");
  dir.Write("big.doc", in);
  // The shell takes the argument after the command text as $0, here the program's path. With exec
  // the program replaces the shell, so the exit code checked is its own.
  ProgramRun run =
      RunProgram("/bin/sh", {"-c", "ulimit -f 4 && exec \"$0\" big.doc", LOWFOLD_PATH}, dir.path());
  EXPECT_EQ(run.exitCode, 255);
  std::string before;
  EXPECT_TRUE(
      EndsWithReport(run.output, "\r\nError 61 occurred in module LOWFOLD  at address ", &before))
      << run.output;
  ASSERT_GE(before.size(), kWorking.size());
  EXPECT_EQ(before.substr(0, kWorking.size()), kWorking);
  // The number of marks is left open, since it depends on how many lines were read before a write
  // failed.
  EXPECT_EQ(before.find_first_not_of('\xFE', kWorking.size()), std::string::npos)
      << "only progress marks between the working line and the report";
  ASSERT_TRUE(dir.Has("BIG.TXT"));
  const std::string kept = dir.Read("BIG.TXT");
  // The unit of ulimit -f differs between shells, so no exact size is expected, only that some of
  // the output was stored and not all.
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LT(kept.size(), out.size());
  // The kept bytes are compared as a prefix, because the limit may fall in the middle of a line.
  EXPECT_EQ(kept, out.substr(0, kept.size()));
  EXPECT_EQ(dir.Read("big.doc"), in);
}

}  // namespace

#endif  // _WIN32
