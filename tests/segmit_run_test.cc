// End-to-end runs of the built segmit with standard output in a pipe: console
// text arrives byte for byte, the status display stays on the invisible screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/channels.h"
#include "splitter/part_plan.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// The cases built from this limit follow the program's own value, but the literal part sizes
// further down (24574, 21844 and their neighbours) are worked out for 32,766 and must be
// recomputed if it changes.
constexpr int kLimit = splitter::kViewerLineLimit;

// It has no line end because what follows differs: the status lines and most stops begin with CR
// LF, while the empty-file message runs on along the same line.
const char kCounting[] = "Counting lines in FILE.TXT - please stand by . . . ";

class SegmitRunTest : public ::testing::Test {
 protected:
  // File names in args are relative to the scratch directory. Tests that loop over cases take a
  // new ScratchDir for each instead, since part files left by one case would count as taken names
  // in the next and stop it.
  ProgramRun Run(const std::vector<std::string>& args) {
    return RunProgram(SEGMIT_PATH, args, dir_.path());
  }
  // Several tests compare the list in order, so they need it sorted by name: part numbers come
  // before FILE.TXT because digits sort ahead of letters.
  std::vector<std::string> Files() const { return dir_.List(); }
  FileSizeCap cap_;  // the runs inherit it: a copy that never ends fails instead
  ScratchDir dir_;
};

// Asking for nothing is not treated as an error: the usage goes to standard output with exit code
// 0, and the directory stays empty.
TEST_F(SegmitRunTest, ShowsUsageForAnEmptyTail) {
  const std::string usage =
      "\r\n"
      "Segmit text file splitter, v1.30\r\n"
      "Cuts a long text file into pieces that a viewer can load.\r\n"
      "Splits a text file into parts of whole lines.\r\n"
      "\r\n"
      "Usage:  SEGMIT textfile.ext parts\r\n"
      "\r\n"
      "'textfile.ext'   :  Text file to be read and replicated\r\n"
      "'parts'          :  The number of output files to be written\r\n"
      "'parts' values   :  1 = As few as possible that are viewable in Scrollix\r\n"
      "                 :  2 to 16 = Literal number of output file\r\n"
      "                 :  Any other (or blank) = 2, the default\r\n"
      "\r\n"
      "Output files will be named textfile.001, textfile.002, etc.\r\n"
      "Existing output files will not be overwritten\r\n"
      "\r\n";
  std::vector<std::vector<std::string>> tails = {{}};
#ifdef _WIN32
  tails.push_back({"   "});  // typed after the name; POSIX would quote such an argument
#endif
  for (const auto& args : tails) {
    ProgramRun run = Run(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, usage);
    EXPECT_EQ(run.errors, "");
  }
  EXPECT_TRUE(Files().empty());
}

// The existence test comes before the count, so the counting message is absent. The name is shown
// in capitals whatever was typed.
TEST_F(SegmitRunTest, ReportsANameThatIsNotFound) {
  ProgramRun run = Run({"missing.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "MISSING.TXT not found!\r\n");
  EXPECT_TRUE(Files().empty());
}

TEST_F(SegmitRunTest, TabDoesNotSeparateTheCount) {
  dir_.Write("NOTES.TXT", NumberedLines(4));
  ProgramRun run = Run({"notes.txt\t3"});
  // The whole tail is the name, and a tab is no name character.
  EXPECT_EQ(run.exitCode, 255);
  // The expected text ends before the address digits, so this test does not pin them; the wildcard
  // test does.
  EXPECT_TRUE(EndsWithReport(run.output, "\r\nError 64 occurred in module SEGMIT   at address "))
      << run.output;
  EXPECT_EQ(Files(), std::vector<std::string>{"NOTES.TXT"});
}

// The file on disk, the argument and the part names each differ in case, which matters on a file
// system that tells case apart. No count is given, so the default of 2 applies: 4 lines become 1-2
// and 3-4.
TEST_F(SegmitRunTest, FindsNamesTypedInAnyCase) {
  dir_.Write("notes.txt", NumberedLines(4));
  // A name that begins with a digit must still be read as the name and not as the number of parts.
  dir_.Write("5.txt", NumberedLines(2));
  ProgramRun run = Run({"Notes.Txt"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(dir_.Read("NOTES.001"), NumberedLines(2));
  EXPECT_EQ(dir_.Read("NOTES.002"), NumberedLines(2, 3));
  run = Run({"5.txt"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(dir_.Read("5.001"), NumberedLines(1));
  EXPECT_EQ(dir_.Read("5.002"), NumberedLines(1, 2));
}

// The pattern matches A.TXT, so the run gets past "not found!" and prints the counting message;
// the open then refuses the pattern itself. That is a run-time error with exit code 255, not the 1
// of an ordinary refusal.
TEST_F(SegmitRunTest, WildcardPassesTheExistsTestButNotTheOpen) {
  dir_.Write("A.TXT", NumberedLines(3));
  ProgramRun run = Run({"*.txt"});
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.output,
            "Counting lines in *.TXT - please stand by . . . \r\n"
            "Error 64 occurred in module SEGMIT   at address 0010:0001\r\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"A.TXT"});
}

TEST_F(SegmitRunTest, PrintsExactlyThisForAFullRun) {
  dir_.Write("FILE.TXT", NumberedLines(100));
  ProgramRun run = Run({"file.txt", "2"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, std::string(kCounting) +
                            "\r\n"
                            "Current line -       of FILE.TXT, with 100 total\r\n"
                            "Output file  -\r\n"
                            "Finished!\r\n"
                            "\r\n");
  EXPECT_EQ(run.errors, "");
}

// The share is the whole quotient and the last part takes the remainder too: 100 lines in 16 parts
// give 15 parts of 6, which is 90, and a last part of 10.
TEST_F(SegmitRunTest, SplitsIntoEqualPartsAndGivesTheRestToTheLast) {
  const std::string input = NumberedLines(100);
  struct Case {
    const char* parts;
    std::vector<int> lines;
  } cases[] = {
      {"2", {50, 50}},
      {"3", {33, 33, 34}},
      {"16", {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 10}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("FILE.TXT", input);
    ProgramRun run = RunProgram(SEGMIT_PATH, {"file.txt", c.parts}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The extra one is the input file, so a surplus part fails here as well as a lacking one.
    EXPECT_EQ(dir.List().size(), c.lines.size() + 1) << c.parts << " parts";
    // Carrying the line number from part to part means a line lost, repeated or moved at a
    // boundary shows up as a mismatch.
    int first = 1;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // The number is padded to three digits: index 8 gives FILE.009 and index 9 gives FILE.010.
      std::string name = "FILE.0" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
      EXPECT_EQ(dir.Read(name), NumberedLines(c.lines[i], first)) << name;
      first += c.lines[i];
    }
  }
}

TEST_F(SegmitRunTest, CountsEveryCarriageReturnAcrossBlocks) {
  // Lengths around the count's block view; a CR ends each file, a 1Ah
  // sits inside, and lone LFs count for nothing.
  constexpr size_t kBlock = common::kBlockViewSize;
  for (size_t length : {size_t{1}, size_t{10000}, kBlock - 1, kBlock, kBlock + 1, 2 * kBlock + 1}) {
    std::string bytes(length, 'x');
    int crs = 0;
    for (size_t i = 0; i < length; i += 97) bytes[i] = '\n';
    // The loop stays clear of the last byte, which gets its own CR and its own increment below;
    // otherwise that CR could be counted twice. For 10000 bytes it places 164 CRs, and the last
    // byte makes 165.
    for (size_t i = 40; i + 1 < length; i += 61, ++crs) bytes[i] = '\r';
    // Offset 5000 is not one of the CR positions (4960 is no multiple of 61), so the 1Ah
    // overwrites no CR already counted in crs.
    if (length > 5000) bytes[5000] = '\x1A';
    bytes[length - 1] = '\r';
    ++crs;
    ScratchDir dir;
    dir.Write("FILE.TXT", bytes);
    ProgramRun run = RunProgram(SEGMIT_PATH, {"file.txt"}, dir.path());
    // The leading ", with " anchors the number, so a total that merely ends in the same digits
    // does not match.
    EXPECT_NE(run.output.find(", with " + std::to_string(crs) + " total\r\n"), std::string::npos)
        << length << " bytes: " << run.output;
  }
}

// In the second case 98,297 lines would make three parts of 32,765, 32,765 and 32,767, the last
// one over the limit, so the plan must go to four.
TEST_F(SegmitRunTest, PlansAutomaticallyForTheViewer) {
  struct Case {
    int totalLines;
    std::vector<int> lines;
  } cases[] = {
      {kLimit + 1, {kLimit / 2, kLimit / 2 + 1}},
      {3 * kLimit - 1, {24574, 24574, 24574, 24575}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("FILE.TXT", NumberedLines(c.totalLines));
    ProgramRun run = RunProgram(SEGMIT_PATH, {"file.txt", "1"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(dir.List().size(), c.lines.size() + 1);
    int first = 1;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      std::string name = "FILE.00" + std::to_string(i + 1);
      EXPECT_EQ(dir.Read(name), NumberedLines(c.lines[i], first)) << name;
      first += c.lines[i];
    }
  }
}

// A last line without a line end is a line in the viewer: the automatic
// plan counts it, so no part grows past 32,766 lines, and a file of 32,766
// lines and an unended one is split.
TEST_F(SegmitRunTest, AutomaticPlanCountsAnUnendedLastLine) {
  // With the unended line, 32,766 ended lines become 32,767 and split into 16,383 and 16,384.
  struct Case {
    int endedLines;
    std::vector<int> lines;  // the last part's count includes the unended line
  } cases[] = {
      {kLimit, {kLimit / 2, kLimit / 2 + 1}},
      {2 * kLimit, {21844, 21844, 21845}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("FILE.TXT", NumberedLines(c.endedLines) + "last");
    ProgramRun run = RunProgram(SEGMIT_PATH, {"file.txt", "1"}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(dir.List().size(), c.lines.size() + 1) << c.endedLines << ": " << run.output;
    // The mismatch is already recorded; skipping the contents, rather than asserting, lets the
    // remaining case run.
    if (dir.List().size() != c.lines.size() + 1) continue;
    int first = 1;
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) {
      std::string name = "FILE.00" + std::to_string(i + 1);
      EXPECT_EQ(dir.Read(name), NumberedLines(c.lines[i], first)) << name;
      first += c.lines[i];
    }
    // The final part is checked apart because its last line is not a numbered one, and the copy
    // gives that line the CR LF it lacked. In the second case it holds 21,844 numbered lines from
    // 43,689 on, then "last".
    EXPECT_EQ(dir.Read("FILE.00" + std::to_string(c.lines.size())),
              NumberedLines(c.lines.back() - 1, first) + "last\r\n");
  }
}

// Each case ends after the count and before the first part is created. Lines are counted by CR, so
// a file with LFs alone is reported as empty, just like one with no bytes.
TEST_F(SegmitRunTest, StopsBeforeWritingAnything) {
  struct Case {
    const char* what;
    std::string input;
    const char* parts;
    std::string output;
    int exitCode;  // nothing to do, or a refusal
  } cases[] = {
      {"viewable", NumberedLines(kLimit), "1",
       std::string(kCounting) + "\r\nFILE.TXT is already viewable in Scrollix!\r\n\r\n", 0},
      {"LF only", "one\ntwo\n", "2", std::string(kCounting) + "FILE.TXT is empty!\r\n", 1},
      {"no bytes", "", "3", std::string(kCounting) + "FILE.TXT is empty!\r\n", 1},
      // 999 parts of 32,766 lines hold one line fewer.
      {"too many parts", std::string(splitter::kMostParts * kLimit + 1, '\r'), "1",
       std::string(kCounting) + "\r\nFILE.TXT needs more than 999 parts - process aborted.\r\n", 1},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("FILE.TXT", c.input);
    ProgramRun run = RunProgram(SEGMIT_PATH, {"file.txt", c.parts}, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(run.output, c.output) << c.what;
    EXPECT_EQ(dir.List(), std::vector<std::string>{"FILE.TXT"}) << c.what;
  }
}

// One line fewer than the refusal above: the plan takes all 999 parts, each
// at the viewer's limit, the last named .999.
TEST_F(SegmitRunTest, SplitsIntoTheMostPartsWhenTheyAreEnough) {
  // Each CR is an empty line, which gives 999 * 32,766 lines from the smallest possible input.
  dir_.Write("FILE.TXT", std::string(splitter::kMostParts * kLimit, '\r'));
  ProgramRun run = Run({"file.txt", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), splitter::kMostParts + 1u);
  EXPECT_EQ(files.back(), "FILE.TXT");
  // Part n stands at index n - 1, as the part files sort ahead of the input.
  EXPECT_EQ(files[splitter::kMostParts - 1], "FILE.999");
  EXPECT_EQ(dir_.Read("FILE.999"), dir_.Read("FILE.001"));
  // Every empty line is written as CR LF, so one input byte becomes two.
  EXPECT_EQ(dir_.Read("FILE.999").size(), 2u * kLimit);
}

// FILE.001 is free and only the second name is taken. Its absence afterwards shows that the names
// are checked before any part is created.
TEST_F(SegmitRunTest, RefusesATakenPartNameBeforeCreatingAny) {
  dir_.Write("FILE.TXT", NumberedLines(9));
  dir_.Write("FILE.002", "keep me");
  ProgramRun run = Run({"file.txt", "3"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output,
            std::string(kCounting) + "\r\nFILE.002 already exists - process aborted.\r\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"FILE.002", "FILE.TXT"}));
  EXPECT_EQ(dir_.Read("FILE.002"), "keep me");
}

// The CR count sets the share, but the copy ends at the first 1Ah, so fewer parts than asked for
// may appear. In "1Ah inside" four CRs give 2 lines per part; the text ends after b, which fills
// the first part, and no second one is made. A lone CR ends a line and is written as CR LF, a lone
// LF stays within its line, and a NUL is dropped.
TEST_F(SegmitRunTest, CopiesLineContentsAsTheyAre) {
  const std::string longLine(1000, 'w');
  struct Case {
    const char* what;
    std::string input;
    const char* parts;
    std::vector<std::string> partFiles;
  } cases[] = {
      {"unended last line", "a\r\nb\r\nc", "2", {"a\r\n", "b\r\nc\r\n"}},
      {"fewer lines than parts", "a\r\nb\r\nc\r\n", "5", {"", "", "", "", "a\r\nb\r\nc\r\n"}},
      // The count sees two CRs, the text ends at once: one empty part, no more.
      {"1Ah first",
       "\x1A"
       "a\r\nb\r\n",
       "2",
       {""}},
      {"1Ah inside", "a\r\nb\x1A\r\nc\r\nd\r\n", "2", {"a\r\nb\r\n"}},
      {"bytes as they are",
       std::string("ab\0c\r\n\x80\xB0\xFF\t\r\n\r\n", 14) + longLine + "\r\n",
       "2",
       {"abc\r\n\x80\xB0\xFF\t\r\n", "\r\n" + longLine + "\r\n"}},
      {"lone LF and CR", "a\nb\rc\r\r\nd\r\n", "2", {"a\nb\r\nc\r\n", "\r\nd\r\n"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("FILE.TXT", c.input);
    ProgramRun run = RunProgram(SEGMIT_PATH, {"file.txt", c.parts}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.output;
    // A copy that ends early at a 1Ah still finishes normally.
    EXPECT_NE(run.output.find("\r\nFinished!\r\n"), std::string::npos) << c.what;
    ASSERT_EQ(dir.List().size(), c.partFiles.size() + 1) << c.what;
    for (size_t i = 0; i < c.partFiles.size(); ++i) {
      std::string name = "FILE.00" + std::to_string(i + 1);
      EXPECT_EQ(dir.Read(name), c.partFiles[i]) << c.what << ", " << name;
    }
  }
}

}  // namespace
