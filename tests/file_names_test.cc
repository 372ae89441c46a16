#include "common/file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(NormaliseNameTest, ShapesValidNames) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"notes.txt", "C:NOTES.TXT"},
      {"ABCDEFGHIJKLM", "C:ABCDEFGH.IJK"},  // the ninth character starts the extension
      {"FILE.0100", "C:FILE.010"},
      {"MyLongFile.txt", "C:MYLONGFI.TXT"},  // a long name part before a dot is cut
      {"file.", "C:FILE"},
      {"c:/dir/./Sub/../file", "C:\\DIR\\FILE"},
      {"C:\\NOTES.OLD\\LIST", "C:\\NOTES.OLD\\LIST"},
      {"a\\..\\..\\b", "C:..\\B"},  // climbs above the working directory
      {"dir\\", "C:DIR\\"},
      {"\\", "C:\\"},
      {"c:", "C:"},
      {"\x80\xff.\xe9", "C:\x80\xff.\xe9"},  // high bytes stay as they are
      {"*.txt", "C:*.TXT"},
      {"a\\..", "C:."},  // the directory itself, not every file in it
      {"\\.", "C:\\."},
      {"..\\a\\..", "C:..\\."},
      {"a//b\\\\c", "C:A\\B\\C"},  // a doubled separator is one
  };
  for (const auto& c : cases) {
    common::DosPath path = common::NormaliseName(c.name);
    EXPECT_EQ(path.error, 0) << c.name;
    EXPECT_EQ(path.text, c.text) << c.name;
    common::DosPath again = common::NormaliseName(path.text);
    EXPECT_EQ(again.text, path.text) << c.name;
    EXPECT_EQ(again.allFiles, path.allFiles) << c.name;
  }
}

TEST(NormaliseNameTest, RecordsWhereTheNameStartsAndWhatItCovers) {
  common::DosPath climbing = common::NormaliseName("..\\..\\x");
  EXPECT_FALSE(climbing.fromRoot);
  EXPECT_EQ(climbing.climb, 2);
  EXPECT_EQ(climbing.components, std::vector<std::string>{"X"});

  EXPECT_TRUE(common::NormaliseName("").allFiles);
  EXPECT_TRUE(common::NormaliseName("c:\\dir/").allFiles);
  EXPECT_FALSE(common::NormaliseName("c:\\dir").allFiles);
  EXPECT_TRUE(common::NormaliseName("NOTE?.TXT").wildcard);
  EXPECT_FALSE(common::NormaliseName("NOTES.TXT").wildcard);
}

// Which drives there are is the host's to say: the name only keeps the
// letter (the file services' tests show error 68 for a drive the host lacks).
TEST(NormaliseNameTest, KeepsTheDriveAsTyped) {
  struct Case {
    const char* name;
    char drive;
    const char* text;
  } cases[] = {
      {"notes.txt", 0, "C:NOTES.TXT"},
      {"d:notes.txt", 'D', "D:NOTES.TXT"},
      {"a:\\x", 'A', "A:\\X"},
      {"1:x", '1', "1:X"},
  };
  for (const auto& c : cases) {
    common::DosPath path = common::NormaliseName(c.name);
    EXPECT_EQ(path.error, 0) << c.name;
    EXPECT_EQ(path.drive, c.drive) << c.name;
    EXPECT_EQ(path.text, c.text) << c.name;
  }
}

TEST(NormaliseNameTest, RefusesBadNames) {
  using namespace std::string_view_literals;
  for (std::string_view name :
       {"A.B.C"sv, "v1.2.3"sv, ".cache"sv, "..."sv, "..x"sv, "C:\\..\\X"sv, "A:B:C"sv, "NO:TE"sv,
        "TAB\tX"sv, "NUL\0X"sv, "MY FILE"sv, "MENU.DOC EXTRA"sv})
    EXPECT_EQ(common::NormaliseName(name).error, 64) << name;
  for (char bad : std::string("\"+,:;<=>[]|")) {
    std::string name = std::string("AB") + bad + "C.TXT";
    EXPECT_EQ(common::NormaliseName(name).error, 64) << name;
  }
}

TEST(NormaliseNameTest, LimitsTheNormalisedNameTo129Characters) {
  // "C:\" and 13 directories of "ABCDEFGH\" take 120 characters.
  std::string directories;
  for (int i = 0; i < 13; ++i) directories += "ABCDEFGH\\";
  EXPECT_EQ(common::NormaliseName("\\" + directories + "ABCDE.TXT").error, 0);
  EXPECT_EQ(common::NormaliseName("\\" + directories + "ABCDEF.TXT").error, 64);
  // Relative names count the same way, however long the working directory is.
  EXPECT_EQ(common::NormaliseName(directories + "ABCDE.TXT").error, 0);
  EXPECT_EQ(common::NormaliseName(directories + "ABCDEF.TXT").error, 64);
  // What shaping cuts off does not count.
  EXPECT_EQ(common::NormaliseName(directories + "ABCDE.TXTXXXXX").error, 0);
}

TEST(MatchesPatternTest, FollowsDosSearchRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.TXT", "NOTES.TXT", true},    {"*.TXT", "NOTES.DOC", false},
      {"*.TXT", "TXT", false},         {"*", "NOTES", true},
      {"*", "NOTES.TXT", false},       {"*.*", "NOTES", true},
      {"*.*", "NOTES.TXT", true},      {"NOTE?.TXT", "NOTES.TXT", true},
      {"NOTE?.TXT", "NOTE.TXT", true},  // "?" matches the blank padding
      {"N?TES", "NOTES.TXT", false},   {"AB*.T*", "ABCDEF.TX", true},
      {"AB*.T*", "AXCDEF.TX", false},  {"NOTES.TXT", "NOTES.TXT", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(common::MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
