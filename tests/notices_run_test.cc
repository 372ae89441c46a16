// What standard error tells of the DOS rules a user cannot see, end to end
// through both programs: standard output and the exit code stay exactly
// as without it, and the one line says what the rule did with what was
// typed, naming the file as typed. A rule that changed nothing tells
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::string Counting(const std::string& name) {
  return "Counting lines in " + name + " - please stand by . . . ";
}

std::string Split(const std::string& name, int lines) {
  return Counting(name) + "\r\nCurrent line -       of " + name + ", with " +
         std::to_string(lines) + " total\r\nOutput file  -\r\nFinished!\r\n\r\n";
}

// lowfold's text for a run of `marks` progress marks, 80 to a row.
std::string Folded(const std::string& inName, const std::string& outName, int marks = 0) {
  std::string shown;
  for (int i = 0; i < marks; ++i) shown += i > 0 && i % 80 == 0 ? "\r\n\xFE" : "\xFE";
  return "\r\nWorking - Please stand by . . .\r\n" + shown + "\r\n\r\nFinished - " + inName +
         " has been copied to\r\n           " + outName +
         " with all high-order ASCII\r\n"
         "           characters replaced by printable low-order characters.\r\n\r\n";
}

std::string GroupedNumber(size_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string Line(const Program& program, const std::string& words) {
  return std::string(program.name) + ": " + words + kHostLineEnd;
}

// How the host's shell converts a file of LF line ends.
std::string ConvertAdvice(const std::string& name) {
#ifdef _WIN32
  return "convert it first: type " + name + " | find /v \"\" > " + name.substr(0, name.find('.')) +
         ".dos";
#else
  return "convert it first: unix2dos " + name + " (or sed -i 's/\\r*$/\\r/' " + name + ")";
#endif
}

std::string EachFile(const std::string& program, const std::string& pattern,
                     const std::string& after) {
#ifdef _WIN32
  return "for %f in (" + pattern + ") do " + program + " %f" + after;
#else
  return "for f in " + pattern + "; do " + program + " \"$f\"" + after + "; done";
#endif
}

// A log of LF line ends, some 60 KB.
std::string LfLines() {
  std::string lines;
  for (int i = 1; i <= 3000; ++i) lines += "line " + std::to_string(i) + " of the log\n";
  return lines;
}

struct Case {
  const char* what;
  const Program& program;
  std::vector<std::pair<std::string, std::string>> files;  // name, contents
  std::vector<std::string> args;
  int exitCode;
  std::string output;  // standard output, exactly as without the line
  std::string errors;  // standard error, exactly
};

std::vector<Case> Cases() {
  const std::string kMarked =
      "a\r\nb\x1A"
      "c\r\nd\r\ne\r\n";  // 1Ah in line 2, byte 5
  const std::string kPadded = "a\r\nb\r\n\x1A\x1A\x1A";
  const std::string kSplitMarked =
      "text ends at a 1Ah byte (Ctrl-Z, the DOS end of text) in "
      "line 2, byte 5: the rest of that line and the 2 lines after "
      "it, 9 bytes, are not ";
  const std::string kTwoParts = ", so 2 parts were made";
  // Past the first read of the input: the line reader has moved on.
  const std::string kLong = NumberedLines(100000);
  return {
      {"an LF-only input is empty",
       kSegmit,
       {{"dpkg.log", "one\ntwo\n"}},
       {"dpkg.log", "3"},
       1,
       Counting("DPKG.LOG") + "DPKG.LOG is empty!\r\n",
       Line(kSegmit,
            "dpkg.log is not empty: its lines end in LF alone, which ends no DOS line "
            "(those end in CR LF); " +
                ConvertAdvice("dpkg.log"))},
      {"an input without CR or LF is empty and no more",
       kSegmit,
       {{"one.log", "one line"}},
       {"one.log"},
       1,
       Counting("ONE.LOG") + "ONE.LOG is empty!\r\n",
       ""},
      {"an LF-only input is a first line over 32,767 bytes",
       kLowfold,
       {{"dpkg.log", LfLines()}},
       {"dpkg.log"},
       255,
       "\r\nWorking - Please stand by . . .\r\n\r\n"
       "Error 05 occurred in module LOWFOLD  at address 0011:0001\r\n",
       Line(kLowfold, "error 05 (line over 32,767 bytes) at 0011:0001; DPKG.TXT is incomplete") +
           Line(kLowfold,
                "dpkg.log's lines end in LF alone, which ends no DOS line (those end "
                "in CR LF), so its first line runs past 32,767 bytes; " +
                    ConvertAdvice("dpkg.log"))},
      {"a long line in a file of CR line ends is only error 05",
       kLowfold,
       {{"wide.doc", "first\r\n" + std::string(40000, 'x') + "\nlast\r\n"}},
       {"wide.doc"},
       255,
       "\r\nWorking - Please stand by . . .\r\n\r\n"
       "Error 05 occurred in module LOWFOLD  at address 0011:0001\r\n",
       Line(kLowfold, "error 05 (line over 32,767 bytes) at 0011:0001; WIDE.TXT is incomplete")},
      {"text after a 1Ah",
       kSegmit,
       {{"p11.log", kMarked}},
       {"p11.log", "2"},
       0,
       Split("P11.LOG", 4),
       Line(kSegmit, "p11.log's " + kSplitMarked +
                         "in the parts, though the plan shared out the lines after it too")},
      // No line follows the mark's own: the plan shared out only lines before it.
      {"text after a 1Ah in the last line",
       kSegmit,
       {{"end.log",
         "a\r\nb\r\nc\x1A"
         "d\r\n"}},
       {"end.log", "2"},
       0,
       Split("END.LOG", 3),
       Line(kSegmit,
            "end.log's text ends at a 1Ah byte (Ctrl-Z, the DOS end of text) in line 3, "
            "byte 8: the rest of that line, 3 bytes, is not in the parts")},
      {"text after a 1Ah",
       kLowfold,
       {{"p11.log", kMarked}},
       {"p11.log"},
       0,
       Folded("P11.LOG", "P11.TXT"),
       Line(kLowfold, "p11.log's " + kSplitMarked + "copied")},
      {"1Ah at the start of a line",
       kLowfold,
       {{"end.doc",
         "a\r\n\x1A"
         "b\r\n"}},
       {"end.doc"},
       0,
       Folded("END.DOC", "END.TXT"),
       Line(kLowfold,
            "end.doc's text ends at a 1Ah byte (Ctrl-Z, the DOS end of text) in line 2, "
            "byte 4: the rest of that line, 3 bytes, is not copied")},
      {"text after a 1Ah far into the input",
       kLowfold,
       {{"long.doc", kLong + "\x1A"
                             "tail\r\n"}},
       {"long.doc"},
       0,
       Folded("LONG.DOC", "LONG.TXT", 100000 / 25),
       Line(kLowfold,
            "long.doc's text ends at a 1Ah byte (Ctrl-Z, the DOS end of text) in line "
            "100,001, byte " +
                GroupedNumber(kLong.size() + 1) +
                ": the rest of that line, 6 bytes, is not copied")},
      {"1Ah padding", kSegmit, {{"pad.log", kPadded}}, {"pad.log"}, 0, Split("PAD.LOG", 2), ""},
      {"1Ah padding",
       kLowfold,
       {{"pad.log", kPadded}},
       {"pad.log"},
       0,
       Folded("PAD.LOG", "PAD.TXT"),
       ""},
      {"a count above 16",
       kSegmit,
       {{"big.log", NumberedLines(4)}},
       {"big.log", "20"},
       0,
       Split("BIG.LOG", 4),
       Line(kSegmit, "took \"20\" for the count of parts: no number from 1 to 16" + kTwoParts)},
      {"a negative count",
       kSegmit,
       {{"big.log", NumberedLines(4)}},
       {"big.log", "-4"},
       0,
       Split("BIG.LOG", 4),
       Line(kSegmit, "took \"-4\" for the count of parts: no number from 1 to 16" + kTwoParts)},
      {"a count in words",
       kSegmit,
       {{"big.log", NumberedLines(4)}},
       {"big.log", "five"},
       0,
       Split("BIG.LOG", 4),
       Line(kSegmit, "took \"five\" for the count of parts: no number from 1 to 16" + kTwoParts)},
      {"a count the number reading cuts",
       kSegmit,
       {{"big.log", NumberedLines(4)}},
       {"big.log", "2.5"},
       0,
       Split("BIG.LOG", 4),
       Line(kSegmit, "took \"2.5\" for the count of parts: read as 2" + kTwoParts)},
      {"a plain count",
       kSegmit,
       {{"big.log", NumberedLines(4)}},
       {"big.log", "+2"},
       0,
       Split("BIG.LOG", 4),
       ""},
      {"a shell's glob",
       kSegmit,
       {{"a.log", NumberedLines(4)}, {"b.log", NumberedLines(4)}, {"c.log", NumberedLines(4)}},
       {"a.log", "b.log", "c.log", "4"},
       0,
       Split("A.LOG", 4),
       Line(kSegmit,
            "took \"b.log c.log 4\" for the count of parts: no number from 1 to 16" + kTwoParts +
                "; segmit splits one file at a time: " + EachFile("segmit", "*.log", " 4"))},
      {"a name that is not found",
       kLowfold,
       {},
       {"gone.doc"},
       1,
       "File not found!\r\n\r\n",
       Line(kLowfold, "looked for gone.doc and found no such file")},
      {"several names",
       kLowfold,
       {{"a.doc", "x\r\n"}, {"b.doc", "x\r\n"}},
       {"a.doc", "b.doc"},
       1,
       "File not found!\r\n\r\n",
       Line(kLowfold,
            "looked for \"a.doc b.doc\" and found no such file: a DOS name ends at a "
            "blank, and lowfold takes one file at a time: " +
                EachFile("lowfold", "*.doc", ""))},
      {"an input whose extension is TXT",
       kLowfold,
       {{"notes.txt", "x\r\n"}},
       {"notes.txt"},
       1,
       "NOTES.TXT already exists!\r\nDelete or rename before converting.\r\n\r\n",
#ifdef _WIN32
       Line(kLowfold,
            "NOTES.TXT, the output's name, is the input's own (the output is named "
            "with the extension TXT): do not delete it; give it another extension "
            "first: ren notes.txt notes.doc && lowfold notes.doc")},
#else
       Line(kLowfold,
            "NOTES.TXT, the output's name, is the input's own (the output is named "
            "with the extension TXT): do not delete it; give it another extension "
            "first: mv -i notes.txt notes.doc && lowfold notes.doc")},
#endif
      {"an output name another file takes",
       kLowfold,
       {{"menu.doc", "x\r\n"}, {"MENU.TXT", "keep\r\n"}},
       {"menu.doc"},
       1,
       "MENU.TXT already exists!\r\nDelete or rename before converting.\r\n\r\n",
       ""},
#ifndef _WIN32
      {"two entries match in another case",
       kSegmit,
       {{"Notes.txt", "x\r\n"}, {"NOTES.txt", "y\r\n"}},
       {"notes.txt", "2"},
       1,
       "NOTES.TXT not found!\r\n",
       Line(kSegmit,
            "notes.txt: NOTES.txt and Notes.txt match it in another letter case and "
            "none exactly: type one of them exactly")},
      {"two entries match in another case",
       kLowfold,
       {{"Menu.doc", "x\r\n"}, {"menu.DOC", "y\r\n"}},
       {"MENU.doc"},
       1,
       "File not found!\r\n\r\n",
       Line(kLowfold,
            "MENU.doc: Menu.doc and menu.DOC match it in another letter case and none "
            "exactly: type one of them exactly")},
#endif
      // A folder is no file to either program.
      {"a folder named",
       kSegmit,
       {{"logs.old/", ""}},
       {"logs.old", "2"},
       1,
       "LOGS.OLD not found!\r\n",
       Line(kSegmit, "logs.old is a folder, not a file: name a file in it")},
      {"a folder named",
       kLowfold,
       {{"menu.doc/", ""}},
       {"menu.doc"},
       1,
       "File not found!\r\n\r\n",
       Line(kLowfold, "menu.doc is a folder, not a file: name a file in it")},
#ifndef _WIN32
      // The commands advised take a name with a leading dash for an option.
      {"an LF-only input whose name starts with a dash",
       kSegmit,
       {{"-x.log", "one\ntwo\n"}},
       {"-x.log"},
       1,
       Counting("-X.LOG") + "-X.LOG is empty!\r\n",
       Line(kSegmit,
            "-x.log is not empty: its lines end in LF alone, which ends no DOS line (those end "
            "in CR LF); " +
                ConvertAdvice("./-x.log"))},
      {"an input whose extension is TXT and name starts with a dash",
       kLowfold,
       {{"-n.txt", "x\r\n"}},
       {"-n.txt"},
       1,
       "-N.TXT already exists!\r\nDelete or rename before converting.\r\n\r\n",
       Line(kLowfold,
            "-N.TXT, the output's name, is the input's own (the output is named with the "
            "extension TXT): do not delete it; give it another extension first: mv -i ./-n.txt "
            "./-n.doc && lowfold ./-n.doc")},
      // Standard output keeps code page 437; standard error shows the name as typed.
      {"a name in UTF-8",
       kSegmit,
       {{"cr\xC3\xA8me.log", "one\ntwo\n"}},
       {"cr\xC3\xA8me.log"},
       1,
       Counting("CR\x8A"
                "ME.LOG") +
           "CR\x8A"
           "ME.LOG is empty!\r\n",
       Line(kSegmit,
            "cr\xC3\xA8me.log is not empty: its lines end in LF alone, which ends no DOS "
            "line (those end in CR LF); " +
                ConvertAdvice("cr\xC3\xA8me.log"))},
#endif
  };
}

TEST(NoticesRun, StandardErrorTellsWhatTheRuleDidAndNothingElseChanges) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.program.name) + ": " + c.what);
    ScratchDir dir;
    for (const auto& [name, bytes] : c.files) {
      if (name.back() == '/')
        dir.MakeFolders(name.substr(0, name.size() - 1));
      else
        dir.Write(name, bytes);
    }
    ProgramRun run = RunProgram(c.program.path, c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
  }
}

// An input of 2 GiB or more has no 32-bit byte positions: the line says
// the file is too large for segmit, and the limit.
TEST(NoticesRun, AnInputOf2GiBIsTooLargeForSegmit) {
  ScratchDir dir;
  dir.WriteAt("big.log", int64_t{1} << 31, "ab\r\n");
  ProgramRun run = RunProgram(SEGMIT_PATH, {"big.log", "4"}, dir.path());
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.output, Counting("BIG.LOG") + ReportStart(kSegmit, 63) + "0016:0001\r\n");
  EXPECT_EQ(run.errors, Line(kSegmit,
                             "cannot read big.log: too large for segmit, which takes "
                             "files under 2 GiB, 2,147,483,648 bytes (error 63 at "
                             "0016:0001)"));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"big.log"});
}

// The way on that lowfold gives for an input already named as its output,
// done as its words say (a copy or a rename, then lowfold), converts the
// file and keeps the input. A copy under another extension would not: its
// output name is the same.
TEST(NoticesRun, TheWayOnForAnInputNamedAsItsOutputConvertsIt) {
  ScratchDir dir;
  const std::string text = "caf\x82\r\n";
  dir.MakeFolders("sub");
  dir.Write("sub/notes.txt", text);
#ifdef _WIN32
  const std::string typed = "sub\\notes.txt";  // cmd takes a slash for a switch
#else
  const std::string typed = "sub/notes.txt";
#endif
  ProgramRun refused = RunProgram(kLowfold.path, {typed}, dir.path());
  ASSERT_EQ(refused.exitCode, 1);
  const size_t start = refused.errors.find("first: ");
  ASSERT_NE(start, std::string::npos) << refused.errors;
  std::istringstream advice(refused.errors.substr(start + 7));
  std::vector<std::string> words{std::istream_iterator<std::string>(advice), {}};
  if (words.size() > 1 && words[1] == "-i") words.erase(words.begin() + 1);
  ASSERT_EQ(words.size(), 6u) << refused.errors;
  ASSERT_EQ(words[3] + " " + words[4], "&& lowfold");
  const std::filesystem::path from = HostPath(dir.Join(words[1]));
  // ren's new name has no folder: it stays in the one of the file renamed.
  const std::filesystem::path to =
      words[0] == "ren" ? from.parent_path() / HostPath(words[2]) : HostPath(dir.Join(words[2]));
  if (words[0] == "cp" || words[0] == "copy")
    std::filesystem::copy_file(from, to);
  else if (words[0] == "mv" || words[0] == "ren")
    std::filesystem::rename(from, to);
  else
    FAIL() << "no copy or rename: " << refused.errors;
  ProgramRun run = RunProgram(kLowfold.path, {words[5]}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(dir.Read("sub/notes.doc"), text);
  EXPECT_TRUE(dir.Has("sub/NOTES.TXT"));
}

#ifdef _WIN32
// Windows' hidden and system files are not found; the line says why.
TEST(NoticesRun, AHiddenOrSystemInputIsToldOf) {
  for (DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
    for (const Program& program : kPrograms) {
      ScratchDir dir;
      dir.Write("notes.doc", NumberedLines(2));
      ASSERT_TRUE(SetFileAttributesW(HostPath(dir.Join("notes.doc")).c_str(), attribute));
      ProgramRun run = RunProgram(program.path, {"notes.doc"}, dir.path());
      EXPECT_EQ(run.exitCode, 1) << program.name;
      EXPECT_EQ(run.errors, Line(program,
                                 "notes.doc is a hidden or system file, which DOS programs do not "
                                 "see"))
          << program.name;
    }
  }
}
#endif

}  // namespace
