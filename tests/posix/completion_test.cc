// The bash completion as a user at an interactive bash meets it: the counts
// segmit takes are listed in numeric order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/posix/tmux_session.h"
#include "tests/required_tool.h"
#include "tests/run_program.h"

namespace {

// A file of the source tree, found beside the README.
std::string SourceFile(const std::string& relative) {
  const std::string readme = README_PATH;
  return readme.substr(0, readme.rfind('/') + 1) + relative;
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

}  // namespace
