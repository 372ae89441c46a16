// The completions as a user at an interactive shell meets them: bash's
// lists the counts segmit takes in numeric order, and every shell's offers
// only the names the programs can take, and folders of such names.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/posix/tmux_session.h"
#include "tests/support/required_tool.h"
#include "tests/support/run_program.h"

namespace {

// A file of the source tree, found beside the README.
std::string SourceFile(const std::string& relative) {
  const std::string readme = README_PATH;
  return readme.substr(0, readme.rfind('/') + 1) + relative;
}

std::string FolderOf(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(Completion, SegmitListsItsCountsInNumericOrder) {
  REQUIRE_TOOL("tmux", "tmux");
  REQUIRE_TOOL("bash", "bash");
  ScratchDir dir;
  TmuxSession pane(80, 25, dir.path(), "PS1='$ ' exec bash --norc --noprofile -i");
  pane.SendKeys({"source " + ShellQuote(SourceFile("completions/segmit")), "Enter"});
  pane.SendKeys({"segmit notes.txt ", "Tab", "Tab"});
  ASSERT_TRUE(pane.WaitForText("16"));
  PaneCapture screen = pane.Capture();
  int row = 0;
  while (row < static_cast<int>(screen.rows.size()) && screen.rows[row].rfind("1 ", 0) != 0) ++row;
  ASSERT_LT(row, static_cast<int>(screen.rows.size())) << screen.Text();
  std::vector<std::string> expected;
  for (int count = 1; count <= 16; ++count) expected.push_back(std::to_string(count));
  EXPECT_EQ(Words(screen.rows[row]), expected) << screen.Text();
}

// Nine folders deep, a name of the folder below takes the path over the 129
// characters of a DOS path in its 8 + 3 form.
const std::string kDeep = [] {
  std::string path;
  for (int level = 0; level < 9; ++level) path += "abcdefghijklmnop/";
  return path;
}();

// Names the programs can take, and beside them some they cannot: a second
// dot, a blank, a character DOS keeps out of names, a folder of a second
// dot, and deep down a folder whose path is too long.
void WriteNames(const ScratchDir& dir) {
  for (const char* name : {"notes.txt", "notes.v2.txt", "notes 2.txt", "notes+1.txt"})
    dir.Write(name, "");
  dir.MakeFolders("notesdir");
  dir.MakeFolders("notes.d.old");
  dir.MakeFolders(kDeep + "yabcdefghijklmnop");
  dir.Write(kDeep + "y.txt", "");
  dir.Write(kDeep + "yz.txt", "");
}

// A command line typed up to the cursor, and the words every shell's
// completion offers there, each as the last part of its path: in this
// order for the counts, in any order otherwise.
struct Offer {
  std::string line;
  std::vector<std::string> words;
  bool ordered;
};

const std::vector<Offer>& Offers() {
  static const std::vector<Offer> offers = {
      {"segmit notes.txt ",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"},
       true},
      {"segmit -", {"--help", "--version", "-h"}, false},
      {"lowfold notes", {"notes.txt", "notesdir/"}, false},
      {"segmit " + kDeep + "y", {"y.txt", "yz.txt"}, false},
  };
  return offers;
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

// "a/b/y.txt" as "y.txt", "a/sub/" as "sub/".
std::string LastPart(const std::string& word) {
  const size_t slash = word.rfind('/', word.size() >= 2 ? word.size() - 2 : 0);
  return slash == std::string::npos ? word : word.substr(slash + 1);
}

void ExpectOffered(const Offer& offer, std::vector<std::string> got, const std::string& shown) {
  for (std::string& word : got) word = LastPart(word);
  if (offer.ordered)
    EXPECT_EQ(got, offer.words) << shown;
  else
    EXPECT_EQ(Sorted(got), Sorted(offer.words)) << shown;
}

// bash lists the words below the line at a second Tab, a third when the
// first put their common start on the line, and then starts the line again:
// the words between the two.
TEST(Completion, BashOffersOnlyNamesTheProgramsTake) {
  REQUIRE_TOOL("tmux", "tmux");
  REQUIRE_TOOL("bash", "bash");
  for (const Offer& offer : Offers()) {
    SCOPED_TRACE(offer.line);
    ScratchDir dir;
    WriteNames(dir);
    TmuxSession pane(240, 25, dir.path(), "PS1='$ ' exec bash --norc --noprofile -i");
    pane.SendKeys({"source " + ShellQuote(SourceFile("completions/segmit")) + "; source " +
                       ShellQuote(SourceFile("completions/lowfold")) + "; echo ready",
                   "Enter"});
    ASSERT_TRUE(pane.WaitForText("\nready"));
    pane.SendKeys({offer.line, "Tab", "Tab", "Tab"});
    ASSERT_TRUE(pane.WaitForText(offer.words.back()));
    const PaneCapture screen = pane.Capture();
    const std::string program = offer.line.substr(0, offer.line.find(' '));
    const int row = screen.FindRow("$ " + program);
    ASSERT_GE(row, 0) << screen.Text();
    std::vector<std::string> got;
    for (size_t below = row + 1;
         below < screen.rows.size() && screen.rows[below].rfind("$ ", 0) != 0; ++below)
      for (const std::string& word : Words(screen.rows[below])) got.push_back(word);
    ExpectOffered(offer, got, screen.Text());
  }
}

// zsh's compinit finds _segmit and _lowfold by their #compdef lines, as it
// does in the folder Debian's zsh looks in. One match is put on the command
// line; more are listed under it.
TEST(Completion, ZshOffersOnlyNamesTheProgramsTake) {
  REQUIRE_TOOL("tmux", "tmux");
  REQUIRE_TOOL("zsh", "zsh");
  for (const Offer& offer : Offers()) {
    SCOPED_TRACE(offer.line);
    ScratchDir dir;
    WriteNames(dir);
    TmuxSession pane(240, 25, dir.path(), "PS1='$ ' exec zsh -f -i");
    pane.SendKeys({"fpath=(" + ShellQuote(SourceFile("completions")) +
                       " $fpath); autoload -Uz compinit; compinit -u -D; print ready",
                   "Enter"});
    ASSERT_TRUE(pane.WaitForText("\nready"));
    pane.SendKeys({offer.line, "Tab"});
    ASSERT_TRUE(pane.WaitForText(offer.words.back()));
    const PaneCapture screen = pane.Capture();
    // The words after the typed ones, on the command line and below it.
    const int row = screen.FindRow("$ " + offer.line.substr(0, offer.line.find(' ')));
    ASSERT_GE(row, 0) << screen.Text();
    // The typed words but a partial last one, which a listing leaves and a
    // single match replaces.
    const std::vector<std::string> typed = Words(offer.line);
    const size_t whole = typed.size() - (offer.line.back() == ' ' ? 0 : 1);
    std::vector<std::string> got = Words(screen.rows[row]);
    got.erase(got.begin(), got.begin() + 1 + static_cast<long>(whole));
    if (whole < typed.size())
      got.erase(std::remove(got.begin(), got.end(), typed.back()), got.end());
    for (size_t below = row + 1; below < screen.rows.size(); ++below)
      for (const std::string& word : Words(screen.rows[below])) got.push_back(word);
    ExpectOffered(offer, got, screen.Text());
  }
}

// fish's own listing of what it offers at the end of a line, from the
// completions in a folder of fish's completion path; fish loads them for a
// command on the PATH only.
TEST(Completion, FishOffersOnlyNamesTheProgramsTake) {
  REQUIRE_TOOL("fish", "fish");
  for (const Offer& offer : Offers()) {
    SCOPED_TRACE(offer.line);
    ScratchDir dir;
    WriteNames(dir);
    const ProgramRun run =
        RunProgram("/bin/sh",
                   {"-c",
                    "PATH=\"$2:$PATH\" fish --no-config -c 'set fish_complete_path $argv[1]; "
                    "complete -C $argv[2]' \"$0\" \"$1\" | cut -f1",
                    SourceFile("completions"), offer.line, FolderOf(SEGMIT_PATH)},
                   dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ExpectOffered(offer, Words(run.output), run.output);
  }
}

}  // namespace
