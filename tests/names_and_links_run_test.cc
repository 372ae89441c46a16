// End-to-end runs of both programs on names the rules refuse, on links at
// the names they would create, and on a run cut off by SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/run_program.h"

namespace {

std::string CrLfLines(int count, const std::string& word = "line") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += word + " " + std::to_string(i) + "\r\n";
  return text;
}

struct Program {
  const char* path;
  const char* report;  // the start of its fatal report
};

const Program kPrograms[] = {
    {SEGMIT_PATH, "\r\nError 64 occurred in module SEGMIT   at address "},
    {LOWFOLD_PATH, "\r\nError 64 occurred in module LOWFOLD  at address "},
};

// Every one of these is refused at the first exists test, before anything is
// read or created, even where a host file bears the name.
TEST(NamesRunTest, BadNamesEndInError64AndCreateNothing) {
  const std::vector<std::string> names = {
      "a+b.txt", "a,b", "a;b", "a=b", "a<b", "a>b", "a[b", "a]b", "a|b", "a\"b", "ab:c", "a.b.c",
      ".abc", "...", "c:\\..\\notes.txt", "notes.txt\tx",
      // Ten 11-letter components shape to 12 characters each: 132 in all.
      "abcdefghijk\\abcdefghijk\\abcdefghijk\\abcdefghijk\\abcdefghijk\\abcdefghijk\\"
      "abcdefghijk\\abcdefghijk\\abcdefghijk\\abcdefghijk"};
  for (const Program& program : kPrograms) {
    for (const std::string& name : names) {
      ScratchDir dir;
      dir.Write("notes.txt", CrLfLines(3));
      dir.Write(name.find('\\') == std::string::npos && name.find('\t') == std::string::npos &&
                        name.find('.') != 0
                    ? name
                    : "other",
                CrLfLines(3));
      const std::vector<std::string> before = dir.List();
      ProgramRun run = RunProgram(program.path, {name}, dir.path());
      EXPECT_EQ(run.exitCode, 255) << program.path << " " << name;
      std::string text;
      EXPECT_TRUE(EndsWithReport(run.output, program.report, &text)) << name << ": " << run.output;
      EXPECT_EQ(run.output.substr(run.output.size() - 11), "0019:0000\r\n") << name;
      EXPECT_EQ(text, "") << name;
      EXPECT_EQ(dir.List(), before) << name;
    }
  }
}

// A blank still ends the name: nothing by the longer name is found.
TEST(NamesRunTest, BlankEndsTheName) {
  ScratchDir dir;
  dir.Write("MENU.DOC", CrLfLines(3));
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
  ASSERT_EQ(mkdir(dir.Join("a").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(dir.Join("a/b").c_str(), 0777), 0);
  int depth = 0;  // of the folder the runs start in, a/b
  const std::string start = dir.Join("a/b");
  for (size_t i = 0; i < start.size(); ++i)
    if (start[i] != '/' && (i == 0 || start[i - 1] == '/')) ++depth;
  std::string aboveRoot, aboveRootDos;
  for (int i = 0; i <= depth; ++i) aboveRoot += "../", aboveRootDos += "..\\";
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::vector<std::string> made;  // in the run's folder; none: the run ends in error 64
  } cases[] = {
      {SEGMIT_PATH, {"sub//g.txt", "3"}, {"sub/G.001", "sub/G.002", "sub/G.003"}},
      {SEGMIT_PATH, {aboveRoot + "x.txt", "2"}, {}},
      {LOWFOLD_PATH, {aboveRootDos + "x"}, {}},
      {LOWFOLD_PATH, {"menu.doc\\."}, {"MENU.TXT"}},
      {LOWFOLD_PATH, {"./menu.doc/."}, {"MENU.TXT"}},
      {SEGMIT_PATH, {"sub/g.txt/.", "2"}, {"sub/G.001", "sub/G.002"}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.program) + " " + c.args[0];
    ScratchDir run;
    ASSERT_EQ(mkdir(run.Join("sub").c_str(), 0777), 0);
    run.Write("sub/G.TXT", CrLfLines(6));
    run.Write("MENU.DOC", CrLfLines(2));
    // The climbing names reach the root from a/b; the others stay below it.
    const std::string folder = c.made.empty() ? start : run.path();
    ProgramRun result = RunProgram(c.program, c.args, folder);
    if (c.made.empty()) {
      EXPECT_EQ(result.exitCode, 255) << what << ": " << result.output;
      const char* report =
          c.program == kPrograms[0].path ? kPrograms[0].report : kPrograms[1].report;
      EXPECT_TRUE(EndsWithReport(result.output, report)) << what << ": " << result.output;
      EXPECT_EQ(result.output.substr(result.output.size() - 11), "0019:0000\r\n") << what;
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << what << ": " << result.output;
    for (const std::string& name : c.made) EXPECT_TRUE(run.Has(name)) << what << ": " << name;
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a"});
}

// A dangling link where an output would go takes the name: the run stops
// with the usual message and nothing comes into being at the link's target.
TEST(LinksRunTest, DanglingLinkAtAnOutputNameIsTaken) {
  ScratchDir dir;
  dir.Write("NOTES.TXT", CrLfLines(4));
  ASSERT_EQ(symlink("elsewhere.txt", dir.Join("NOTES.002").c_str()), 0);
  ProgramRun split = RunProgram(SEGMIT_PATH, {"notes.txt", "3"}, dir.path());
  EXPECT_EQ(split.exitCode, 1);
  EXPECT_EQ(split.output,
            "Counting lines in NOTES.TXT - please stand by . . . \r\n"
            "NOTES.002 already exists - process aborted.\r\n");

  ASSERT_EQ(symlink("elsewhere.txt", dir.Join("notes.doc").c_str()), 0);
  dir.Write("MENU.DOC", CrLfLines(2));
  ASSERT_EQ(symlink("elsewhere.txt", dir.Join("MENU.TXT").c_str()), 0);
  ProgramRun fold = RunProgram(LOWFOLD_PATH, {"menu.doc"}, dir.path());
  EXPECT_EQ(fold.exitCode, 1);
  EXPECT_EQ(fold.output, "MENU.TXT already exists!\r\nDelete or rename before converting.\r\n\r\n");
  EXPECT_FALSE(dir.Has("elsewhere.txt"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"MENU.DOC", "MENU.TXT", "NOTES.002", "NOTES.TXT",
                                                  "notes.doc"}));
}

// The input may be read through a link; the outputs are new files beside it.
TEST(LinksRunTest, InputIsReadThroughALink) {
  ScratchDir dir;
  dir.Write("real.txt", CrLfLines(4));
  ASSERT_EQ(symlink("real.txt", dir.Join("LINKED.TXT").c_str()), 0);
  ProgramRun run = RunProgram(SEGMIT_PATH, {"linked.txt"}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(dir.Read("LINKED.001"), CrLfLines(4).substr(0, 16));
  struct stat st;
  ASSERT_EQ(lstat(dir.Join("LINKED.001").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

// SIGTERM ends a split at once: the parts before the current one are whole,
// the current one holds a prefix of its lines, later ones do not exist.
TEST(StoppedRunTest, SigtermLeavesWholePartsAndOnePrefix) {
  constexpr int kParts = 16;
  constexpr int kLines = 16 * 40000;
  ScratchDir dir;
  std::string text = CrLfLines(kLines, "a line of some length to make the file large");
  dir.Write("BIG.TXT", text);
  std::vector<std::string> expected(kParts);
  size_t at = 0;
  for (int part = 0; part < kParts; ++part) {
    size_t end = at;
    for (int n = 0; n < kLines / kParts; ++n) end = text.find("\r\n", end) + 2;
    expected[part] = text.substr(at, end - at);
    at = end;
  }

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    execl(SEGMIT_PATH, SEGMIT_PATH, "big.txt", "16", static_cast<char*>(nullptr));
    _exit(127);
  }
  struct stat st;
  while (stat(dir.Join("BIG.003").c_str(), &st) != 0) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) FAIL() << "segmit ended before the signal";
  }
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "segmit finished before the signal arrived";
  EXPECT_EQ(WTERMSIG(status), SIGTERM);

  int last = 0;  // the highest part that exists
  for (int part = 1; part <= kParts; ++part) {
    char name[16];
    snprintf(name, sizeof name, "BIG.%03d", part);
    if (dir.Has(name)) last = part;
  }
  ASSERT_GE(last, 3);
  for (int part = 1; part <= last; ++part) {
    char name[16];
    snprintf(name, sizeof name, "BIG.%03d", part);
    ASSERT_TRUE(dir.Has(name)) << name;
    std::string got = dir.Read(name);
    if (part < last) {
      EXPECT_EQ(got, expected[part - 1]) << name;
    } else {
      EXPECT_EQ(got, expected[part - 1].substr(0, got.size())) << name << " is no prefix";
    }
  }
}

}  // namespace
