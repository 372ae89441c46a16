/*
 * Checks how numbers become text and are read back, how trailing blanks go, and how arguments
 * become one upper-case command tail. The tests share no state. The last one passes joined
 * arguments on to the tail function, so quoting is checked together with blank skipping.
 */
#include <gtest/gtest.h>

#include "common/number_text.h"
#include "common/trim.h"
#include "common/typed_tail.h"
#include "platform/process.h"

namespace {

// The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
TEST(NumberTextTest, BlankOrMinusThenDigits) {
  struct Case {
    int32_t number;
    const char* text;
  } cases[] = {{0, " 0"},
               {50, " 50"},
               {32767, " 32767"},
               {-5, "-5"},
               {2147483647, " 2147483647"},
               {-2147483647 - 1, "-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(common::NumberText(c.number), c.text) << c.number;
}

TEST(ReadNumberTest, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"5.TXT", 5},
               {"3.7", 3},
               {"12 3", 12},
               {"+7", 7},
               {" -5", -5},
               {" \t\n 42x", 42},
               {"0.6", 0},
               {"2147483647", 2147483647},
               {"-2147483648", -2147483647 - 1},
               {"007", 7}};
  for (const auto& c : cases) {
    // No case expects -999, so a success that stores nothing still fails.
    int32_t value = -999;
    EXPECT_TRUE(common::ReadNumber(c.text, value)) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(ReadNumberTest, FindsNoNumber) {
  // A sign must touch its digits, CR is not skipped as blank, tab and LF are, and a number one
  // past either int32_t limit is refused, not clamped.
  const char* cases[] = {
      "", "ABC", "- 5", "-", "+", "\r5", "2147483648", "-2147483649", "99999999999999999999"};
  for (const char* text : cases) {
    int32_t value = 123;
    EXPECT_FALSE(common::ReadNumber(text, value)) << text;
    EXPECT_EQ(value, 123) << "untouched for " << text;
  }
}

TEST(TrimRightTest, RemovesTrailingBlanksOnly) {
  EXPECT_EQ(common::TrimRight("MENU.DOC   "), "MENU.DOC");
  // The tab ends the trimming, so the blank before it stays too.
  EXPECT_EQ(common::TrimRight("A B \t"), "A B \t");
  EXPECT_EQ(common::TrimRight("   "), "");
  EXPECT_EQ(common::TrimRight(""), "");
}

TEST(CommandTailTest, SkipsLeadingBlanksAndUpperCasesLettersOnly) {
  EXPECT_EQ(common::CommandTailFrom("  notes.txt  3 "), "NOTES.TXT  3 ");
  EXPECT_EQ(common::CommandTailFrom("    "), "");
  EXPECT_EQ(common::CommandTailFrom("\tabc"), "\tABC");
  // Byte 82h has a capital in code page 437, yet stays as it is.
  EXPECT_EQ(common::CommandTailFrom("caf\x82 z{}"), "CAF\x82 Z{}");
}

// The arguments as Windows' command line holds them: one that is empty or
// holds a blank or tab in quotes.
TEST(CommandTailTest, JoinsTheWholeCommandLineAndStopsAtCr) {
  auto join = [](std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("prog")};
    // The pointers stay valid through the call because `args` is the lambda's own copy.
    for (auto& a : args) argv.push_back(a.data());
    return platform::JoinArguments(static_cast<int>(argv.size()), argv.data());
  };
  EXPECT_EQ(join({}), "");
  EXPECT_EQ(join({"notes.txt", "3"}), "notes.txt 3");
  EXPECT_EQ(join({"  notes.txt  3 "}), "\"  notes.txt  3 \"");
  EXPECT_EQ(join({"my file.txt", "5"}), "\"my file.txt\" 5");
  EXPECT_EQ(join({"", "3"}), "\"\" 3");
  EXPECT_EQ(join({"a\tb", "a\"b", "c\\"}), "\"a\tb\" a\"b c\\");
  EXPECT_EQ(join({"a\rb", "c"}), "a");
  // The cut at CR comes before the closing quote, which is therefore absent.
  EXPECT_EQ(join({"a b\rc"}), "\"a b");
  // No cut at the 126 bytes of the DOS tail area: the count after a long
  // name stays whole.
  const std::string longName = "./" + std::string(122, 'x');
  EXPECT_EQ(join({longName, "16"}), longName + " 16");
  // 3 blanks, 124 name bytes and 2 quotes make 129; the opening quote keeps the blanks from being
  // skipped.
  EXPECT_EQ(common::CommandTailFrom(join({"   " + longName})).size(), 129u);  // blanks, quotes
}

}  // namespace
