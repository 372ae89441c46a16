#include <gtest/gtest.h>

#include "converter/lowfold.h"

namespace {

TEST(MakeOutName, CutsTheFileNameAtItsFirstDot) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"MENU.DOC", "MENU.TXT"},
      {"README", "README.TXT"},
      {"A.B.C", "A.TXT"},
      {"NOTES.TXT", "NOTES.TXT"},  // the same name: the caller refuses it
      {"MENU.", "MENU.TXT"},
      // Dots in a directory or a path never count.
      {"C:\\OLD.DIR\\MENU.DOC", "C:\\OLD.DIR\\MENU.TXT"},
      {"C:\\OLD.DIR\\README", "C:\\OLD.DIR\\README.TXT"},
      {"..\\DOCS/MENU.DOC", "..\\DOCS/MENU.TXT"},
      {"../README", "../README.TXT"},
      {"A:MENU.DOC", "A:MENU.TXT"},
      {"B:README", "B:README.TXT"},
      {"MENU.DOC EXTRA", "MENU.TXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(converter::MakeOutName(c.in), c.out) << c.in;
}

}  // namespace
