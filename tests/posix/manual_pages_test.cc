// The manual pages against the programs, where a sentence states a fact a
// test can run: the error table against the meanings the programs give on
// standard error, and every example of the Linux pages run as written.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/dos_errors.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// A file of the source tree, found beside the README.
std::string SourceFile(const std::string& relative) {
  const std::string readme = README_PATH;
  return readme.substr(0, readme.rfind('/') + 1) + relative;
}

std::vector<std::string> PageLines(const std::string& page) {
  std::ifstream in(SourceFile("docs/" + page));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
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

}  // namespace
