// The README's transcripts are re-run, so they cannot go stale. Every block
// fenced as ```console is one transcript: a line "$ COMMAND" is typed, the
// lines up to the next "$" are what a person then sees, and a last "$" is
// the prompt after the last command. Each block runs in a fresh folder, in
// an 80-column terminal, with the built programs first on the PATH; the
// screen must read exactly as the block, but for trailing blanks, which a
// terminal does not show.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/emulated_programs.h"
#include "tests/support/posix/tmux_session.h"
#include "tests/support/required_tool.h"
#include "tests/support/run_program.h"

namespace {

const char kKeyWait[] = "Hit any key to return to system";

struct Transcript {
  int firstLine = 0;  // of the README, 1-based, for messages
  std::vector<std::string> lines;
};

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(" \r") + 1);
  return text;
}

std::vector<Transcript> ReadTranscripts(const std::string& path) {
  std::ifstream in(path);
  std::vector<Transcript> transcripts;
  bool inside = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = TrimRight(line);
    if (!inside && line == "```console") {
      inside = true;
      transcripts.push_back({number + 1, {}});
    } else if (inside && line == "```") {
      inside = false;
    } else if (inside) {
      transcripts.back().lines.push_back(line);
    }
  }
  return transcripts;
}

std::string Directory(const std::string& path) {
  return path.substr(0, path.find_last_of('/'));
}

// The pane's script: each command shown after its prompt, then run as typed.
std::string MakeScript(const Transcript& transcript) {
  std::string script = "export PATH=" + ShellQuote(Directory(SEGMIT_PATH)) + ":" +
                       ShellQuote(Directory(LOWFOLD_PATH)) + ":\"$PATH\" LC_ALL=C.UTF-8\n";
  for (const std::string& line : transcript.lines) {
    if (line.rfind("$ ", 0) != 0) continue;
    // The prompt must not change $? for the command after it.
    script += "status=$?; printf '%s\\n' " + ShellQuote(line) + "; (exit $status)\n" +
              line.substr(2) + "\n";
  }
  return script + "printf '$ '\n";
}

// Waits until `text` fills at least `count` rows of the pane.
bool WaitForRows(TmuxSession& pane, const std::string& text, int count) {
  for (int waited = 0; waited < 20000; waited += 20) {
    int found = 0;
    for (const std::string& row : pane.Capture().rows) found += row == text ? 1 : 0;
    if (found >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Runs the transcript's commands and returns the screen's rows up to the
// last that is not blank. A fatal report's key wait gets a key.
std::vector<std::string> Replay(const Transcript& transcript) {
  ScratchDir dir;
  const int rows = std::max(25, static_cast<int>(transcript.lines.size()) + 2);
  TmuxSession pane(80, rows, dir.path(), MakeScript(transcript));
  int keyWaits = 0;
  for (const std::string& line : transcript.lines) keyWaits += line == kKeyWait ? 1 : 0;
  for (int wait = 1; wait <= keyWaits; ++wait) {
    EXPECT_TRUE(WaitForRows(pane, kKeyWait, wait));
    EXPECT_TRUE(pane.WaitForKeyWait());
    pane.SendKeys({"Enter"});
  }
  EXPECT_TRUE(pane.WaitForEnd());
  std::vector<std::string> screen = pane.Capture().rows;
  while (!screen.empty() && screen.back().empty()) screen.pop_back();
  return screen;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(ReadmeTranscripts, EveryTranscriptShowsWhatTheProgramsPrint) {
  SKIP_WHERE_EMULATED(kNoSessionUnderEmulator);
  REQUIRE_TOOL("tmux", "tmux");
  std::vector<Transcript> transcripts = ReadTranscripts(README_PATH);
  ASSERT_FALSE(transcripts.empty()) << "no ```console block in " << README_PATH;
  for (const Transcript& transcript : transcripts) {
    SCOPED_TRACE("README.md line " + std::to_string(transcript.firstLine));
    ASSERT_FALSE(transcript.lines.empty());
    ASSERT_EQ(transcript.lines.front().rfind("$ ", 0), 0u) << "a transcript starts with a command";
    ASSERT_EQ(transcript.lines.back(), "$") << "a transcript ends with the prompt";
    std::vector<std::string> screen = Replay(transcript);
    EXPECT_EQ(Join(screen), Join(transcript.lines));
  }
}

}  // namespace
