// --help, -h and --version as a Unix user types them: the usage text or the
// name and version on standard output and exit 0, while any other tail,
// ".\--help" included, is still a file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/typed_tail.h"
#include "tests/support/programs.h"
#include "tests/support/run_program.h"

namespace {

// The first line a program's usage text shows after its blank line, and
// the exit codes --help adds below it.
struct HelpTexts {
  const Program& program;
  const char* usageTitle;
  const char* version;
  std::vector<std::string> exitCodes;
};

const HelpTexts kHelpTexts[] = {
    {kSegmit,
     "\r\nSegmit text file splitter, v1.30\r\n",
     "segmit (segmit-lowfold) 1.30.0",
     {"Exit codes:  0    finished, or nothing to do (this text, already viewable)",
      "             1    refused: not found, empty, a part already exists, or more",
      "                  than 999 parts needed", "             255  ended by a fatal error report",
      ""}},
    {kLowfold,
     "\r\nLowfold hi-ASCII file converter\r\n",
     "lowfold (segmit-lowfold) 1.30.0",
     {"Exit codes:  0    finished, or nothing to do (this text)",
      "             1    refused: file not found, or the output already exists",
      "             255  ended by a fatal error report", ""}},
};

// The text with every CR LF as the host's own line end.
std::string InHostLineEnds(const std::string& text) {
  std::string converted;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    converted += text.substr(at, end - at);
    if (end == std::string::npos) break;
    converted += kHostLineEnd;
    at = end + 2;
  }
  return converted;
}

// --help is the usage screen, which keeps its CR LF when the empty command
// line shows it, and the exit codes, all of it in the host's line ends as
// --version is.
TEST(InfoRequest, HelpAndVersionAsTheWholeTail) {
  ScratchDir dir;
  for (const HelpTexts& texts : kHelpTexts) {
    const Program& program = texts.program;
    const ProgramRun usage = RunProgram(program.path, {}, dir.path());
    ASSERT_EQ(usage.output.rfind(texts.usageTitle, 0), 0u) << usage.output;
    std::string help = InHostLineEnds(usage.output);
    for (const std::string& line : texts.exitCodes) help += line + kHostLineEnd;
    struct Case {
      std::vector<std::string> args;
      std::string output;
    } cases[] = {
        {{"--help"}, help},
        {{"-h"}, help},
        {{"--version"}, texts.version + std::string(kHostLineEnd)},
#ifdef _WIN32
        // Blanks typed around the word; POSIX would quote such an argument.
        {{"  --help "}, help},
        {{"/?"}, help},
        {{" /? "}, help},
#endif
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.path) + " " + c.args[0]);
      ProgramRun run = RunProgram(program.path, c.args, dir.path());
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.output, c.output);
      EXPECT_EQ(run.errors, "");
    }
  }
  EXPECT_TRUE(dir.List().empty());
}

// "/?" is the usage only where the host takes it, and only alone.
TEST(InfoRequest, SlashQuestionMarkWhereTheHostTakesIt) {
  using common::InfoRequest;
  struct Case {
    const char* tail;
    bool takesSlashHelp;
    InfoRequest request;
  } cases[] = {
      {"/?", true, InfoRequest::kUsage},      {"  /? ", true, InfoRequest::kUsage},
      {"/?", false, InfoRequest::kNone},      {"/? 3", true, InfoRequest::kNone},
      {"/?X", true, InfoRequest::kNone},      {"-?", true, InfoRequest::kNone},
      {"--help", false, InfoRequest::kUsage},
  };
  for (const Case& c : cases)
    EXPECT_EQ(common::InfoRequestFrom(c.tail, c.takesSlashHelp), c.request)
        << c.tail << " " << c.takesSlashHelp;
}

TEST(InfoRequest, AnythingElseIsAFileName) {
  ScratchDir dir;
  ProgramRun run = RunProgram(SEGMIT_PATH, {"--help", "3"}, dir.path());
  EXPECT_EQ(run.output, "--HELP not found!\r\n");
  run = RunProgram(LOWFOLD_PATH, {"--HELP"}, dir.path());
  EXPECT_EQ(run.output, "File not found!\r\n\r\n");

  // A directory in front reaches a file of such a name.
  dir.Write("--help", "a\r\nb\r\n");
  run = RunProgram(SEGMIT_PATH, {".\\--help"}, dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("Finished!"), std::string::npos) << run.output;
  EXPECT_EQ(dir.Read("--HELP.001"), "a\r\n");
  run = RunProgram(LOWFOLD_PATH, {"./--version"}, dir.path());
  EXPECT_EQ(run.output, "File not found!\r\n\r\n");
}

}  // namespace
