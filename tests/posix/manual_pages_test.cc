// The manual pages against the programs, where a sentence states a fact a
// test can run: the error table against the meanings the programs give on
// standard error, every example of the Linux pages run as written, the
// numbers the documents repeat against the code's, and the recipes for CR
// LF text.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/dos_errors.h"
#include "common/file_names.h"
#include "common/files.h"
#include "common/line_io.h"
#include "splitter/part_plan.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// A file of the source tree, found beside the README.
std::string SourceFile(const std::string& relative) {
  const std::string readme = README_PATH;
  return readme.substr(0, readme.rfind('/') + 1) + relative;
}

std::vector<std::string> SourceLines(const std::string& relative) {
  std::ifstream in(SourceFile(relative));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> PageLines(const std::string& page) {
  return SourceLines("docs/" + page);
}

// The error table under "The number is the DOS error number": ".B NN" and
// the meaning on the line after it, up to the next paragraph.
std::map<int, std::string> ErrorTable(const std::vector<std::string>& lines) {
  std::map<int, std::string> table;
  size_t i = 0;
  while (i < lines.size() && lines[i].rfind("The number is the DOS error number", 0) != 0) ++i;
  for (++i; i + 1 < lines.size() && lines[i] != ".PP"; ++i)
    if (lines[i].rfind(".B ", 0) == 0) table[std::stoi(lines[i].substr(3))] = lines[i + 1];
  return table;
}

// Every number the programs give a meaning to.
std::set<int> NumbersWithMeanings() {
  std::set<int> numbers;
  for (int number = 1; number < 256; ++number)
    if (common::ErrorMeaning(number) != nullptr) numbers.insert(number);
  return numbers;
}

// The table's line for a number starts with the words the stderr line
// gives for it ("error 64 (bad file name)"), so the page and a failed run
// say the same; segmit's lists them all, lowfold's those that matter most.
TEST(ManualPages, ErrorTablesGiveTheProgramsMeanings) {
  for (const char* page : {"segmit.1", "lowfold.1"}) {
    SCOPED_TRACE(page);
    const std::map<int, std::string> table = ErrorTable(PageLines(page));
    ASSERT_FALSE(table.empty());
    for (const auto& [number, text] : table) {
      const char* meaning = common::ErrorMeaning(number);
      ASSERT_NE(meaning, nullptr) << "the page lists " << number << ", which no run reports";
      EXPECT_EQ(text.rfind(meaning, 0), 0u)
          << number << ": \"" << text << "\" is not \"" << meaning << "\"";
    }
    if (std::string(page) == "segmit.1") {
      std::set<int> listed;
      for (const auto& entry : table) listed.insert(entry.first);
      EXPECT_EQ(listed, NumbersWithMeanings());
    }
  }
}

// A line of an example as a shell reads it: "$ " and the roff escapes
// taken off.
std::string ShellLine(std::string line) {
  line = line.substr(line.find("$ ") + 2);
  const std::pair<std::string, std::string> escapes[] = {
      {"\\-", "-"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\e", "\\"}};
  for (const auto& [escape, character] : escapes)
    for (size_t at = line.find(escape); at != std::string::npos;
         at = line.find(escape, at + character.size()))
      line.replace(at, escape.size(), character);
  return line;
}

// The shell lines of each .EX block of the page as Linux sets it.
std::vector<std::vector<std::string>> Examples(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> examples;
  bool inside = false;
  for (const std::string& line : lines) {
    if (line == ".EX") {
      inside = true;
      examples.emplace_back();
    } else if (line == ".EE") {
      inside = false;
      if (examples.back().empty()) examples.pop_back();
    } else if (inside && (line.rfind("$ ", 0) == 0 || line.rfind(".el $ ", 0) == 0)) {
      examples.back().push_back(ShellLine(line));
    }
  }
  return examples;
}

// The files a page's examples name, and a name with a second dot among them
// for the batches, which must go on past it.
void WriteExampleFiles(const std::string& page, const ScratchDir& dir) {
  if (page == "segmit.1") {
    dir.Write("notes.txt", NumberedLines(100));
    dir.Write("big.log", NumberedLines(70000));
    dir.Write("c.v2.log", NumberedLines(3));
  } else {
    dir.Write("notes.unx", "one\ntwo\n");
    dir.Write("menu.doc", "\xC9\xCD\xBB\r\n\xBA \xBA\r\n\xC8\xCD\xBC\r\n");
    dir.Write("c.v2.doc", "x\r\n");
  }
}

// Each example, in a folder of its own, runs to its end with every command
// exiting 0 (sh -e), the built programs first on the PATH.
TEST(ManualPages, EveryExampleRunsAsWritten) {
  const std::string programs = SEGMIT_PATH;
  const std::string path = programs.substr(0, programs.rfind('/'));
  for (const char* page : {"segmit.1", "lowfold.1"}) {
    const std::vector<std::vector<std::string>> examples = Examples(PageLines(page));
    ASSERT_FALSE(examples.empty()) << page;
    for (const std::vector<std::string>& example : examples) {
      SCOPED_TRACE(std::string(page) + ": " + example.front());
      ScratchDir dir;
      WriteExampleFiles(page, dir);
      std::string script = "PATH='" + path + "':$PATH\n";
      for (const std::string& line : example) script += line + "\n";
      const ProgramRun run = RunProgram("/bin/sh", {"-ec", script}, dir.path());
      EXPECT_EQ(run.exitCode, 0) << script << run.output << run.errors;
    }
  }
}

// A document as one line, its line breaks and runs of blanks as single
// blanks, so that a phrase reads whole wherever its lines break.
std::string FlowedText(const std::string& relative) {
  std::string text;
  for (const std::string& line : SourceLines(relative)) {
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (!text.empty()) text += ' ';
      text += word;
    }
  }
  return text;
}

// 32766 as "32,766".
std::string Grouped(int64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

const char* const kDocuments[] = {"docs/segmit.1", "docs/lowfold.1", "docs/windows-readme.txt",
                                  "README.md"};

// A number as the documents write it ("32,766"), read from `at`; its end
// in `end`, or `at` itself when no number starts there.
std::string NumberAt(const std::string& text, size_t at, size_t& end) {
  const auto digit = [&](size_t i) { return i < text.size() && std::isdigit(text[i]) != 0; };
  end = at;
  if (!digit(at) || (at > 0 && (digit(at - 1) || text[at - 1] == ','))) return "";
  while (digit(end) || (text[end] == ',' && digit(end + 1))) ++end;
  return text.substr(at, end - at);
}

// A limit the code holds, as the documents give it: the number, after one
// of `before` (empty: after anything) and followed by `after`.
struct Limit {
  std::vector<std::string> before;
  std::string after;
  int64_t value;
};

// Every place a document gives one of the limits the code holds, by the
// words around it, gives the code's number, and each is still found
// somewhere: a limit changed in the code cannot leave a document behind.
TEST(ManualPages, NumbersTheDocumentsRepeatAreTheCodes) {
  const int64_t longestName = static_cast<int64_t>(common::kMaxNormalisedName);
  const Limit limits[] = {
      {{"at most ", "more than ", "within ", "\\(mu "}, " lines", splitter::kViewerLineLimit},
      {{""}, "-line viewer", splitter::kViewerLineLimit},
      {{""}, " lines give 2 parts", splitter::kViewerLineLimit + 1},
      {{"more than "}, " parts", splitter::kMostParts},
      {{"more than "}, " \\(mu", splitter::kMostParts},
      {{"over ", "more than ", "longer than ", "passes "}, " bytes", common::kMaxTextLength},
      {{"the ", "The ", "over ", "within DOS's "}, " characters", longestName},
      {{"more than "}, " characters once normalised", longestName},
      {{"more than "}, " characters, from", longestName - 3},  // without the "C:\" in front
      {{""}, " GiB", (common::kMaxPosition + 1) >> 30},
      {{"GiB ("}, " bytes)", common::kMaxPosition + 1},
  };
  std::vector<int> found(std::size(limits));
  for (const char* document : kDocuments) {
    const std::string text = FlowedText(document);
    for (size_t at = 0; at < text.size(); ++at) {
      size_t end = 0;
      const std::string number = NumberAt(text, at, end);
      if (number.empty()) continue;
      for (size_t i = 0; i < std::size(limits); ++i) {
        const Limit& limit = limits[i];
        if (text.compare(end, limit.after.size(), limit.after) != 0) continue;
        for (const std::string& before : limit.before) {
          if (at < before.size() || text.compare(at - before.size(), before.size(), before) != 0)
            continue;
          ++found[i];
          EXPECT_EQ(number, Grouped(limit.value))
              << document << ": " << before << number << limit.after;
        }
      }
    }
  }
  for (size_t i = 0; i < std::size(limits); ++i)
    EXPECT_GT(found[i], 0) << "no document says " << limits[i].before.front() << "N"
                           << limits[i].after << " any more";
}

// The recipes that turn Unix text into CR LF text, each sed script of the
// pages' examples and the README, leave text that already is CR LF text as
// it is: a second CR would make every line end a line end and an empty line.
TEST(ManualPages, RecipesForCrLfTextLeaveCrLfTextAsItIs) {
  std::vector<std::string> lines;
  for (const char* page : {"segmit.1", "lowfold.1"})
    for (const std::vector<std::string>& example : Examples(PageLines(page)))
      lines.insert(lines.end(), example.begin(), example.end());
  for (const std::string& line : SourceLines("README.md")) lines.push_back(line);
  int recipes = 0;
  for (const std::string& line : lines) {
    const size_t start = line.find("sed '");
    if (start == std::string::npos) continue;
    const size_t script = start + 5;
    const size_t end = line.find('\'', script);
    ASSERT_NE(end, std::string::npos) << line;
    ++recipes;
    SCOPED_TRACE(line);
    for (const char* text : {"one\ntwo\n", "one\r\ntwo\r\n"}) {
      ScratchDir dir;
      dir.Write("in.txt", text);
      const ProgramRun run = RunProgram(
          "/bin/sh", {"-c", "sed \"$0\" in.txt", line.substr(script, end - script)}, dir.path());
      EXPECT_EQ(run.output, "one\r\ntwo\r\n") << ::testing::PrintToString(std::string(text));
    }
  }
  EXPECT_GT(recipes, 0);
}

// A conditional whose text starts with a period hands roff a request, an
// empty one: the full stop it was meant to be is lost from the text
// ("blankDirectories"). \& in front keeps it.
TEST(ManualPages, NoFullStopIsTakenForARequest) {
  for (const char* page : {"segmit.1", "lowfold.1"}) {
    for (const std::string& line : PageLines(page)) {
      std::istringstream words(line);
      std::string request, condition;
      words >> request;
      if (request == ".ie" || request == ".if") words >> condition;
      if (request != ".ie" && request != ".if" && request != ".el") continue;
      std::string body;
      std::getline(words >> std::ws, body);
      const bool lost = !body.empty() && (body[0] == '.' || body[0] == '\'') &&
                        (body.size() == 1 || body[1] == ' ');
      EXPECT_FALSE(lost) << page << ": " << line;
    }
  }
}

}  // namespace
