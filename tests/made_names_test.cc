// The names of the files the programs make, as the messages show them: the
// last component in its 8 + 3 upper-case form, cut at its first dot, the
// path before it as typed; the parts numbered, the folded copy .TXT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/lowfold.h"
#include "splitter/part_plan.h"

namespace {

TEST(MadeNamesTest, PartsAndFoldedCopiesAreNamedAsTheirFilesAreMade) {
  struct Case {
    const char* input;  // upper-cased as typed
    int16_t parts;      // 0: the row is only the folded copy's
    const char* firstPart;
    const char* lastPart;
    const char* foldedCopy;
  } cases[] = {
      {"FILE.TXT", 3, "FILE.001", "FILE.003", "FILE.TXT"},  // the same name: lowfold refuses it
      {"FILE.TXT", 12, "FILE.001", "FILE.012", "FILE.TXT"},
      {"FILE.TXT", 100, "FILE.001", "FILE.100", "FILE.TXT"},
      {"FILE.TXT", splitter::kMostParts, "FILE.001", "FILE.999", "FILE.TXT"},
      {"MENU.DOC", 2, "MENU.001", "MENU.002", "MENU.TXT"},
      {"README", 2, "README.001", "README.002", "README.TXT"},
      {"MENU.", 2, "MENU.001", "MENU.002", "MENU.TXT"},
      {"A.B.C", 0, nullptr, nullptr, "A.TXT"},
      {"MENU.DOC EXTRA", 0, nullptr, nullptr, "MENU.TXT"},
      {"REPORTFILE2025.TXT", 12, "REPORTFI.001", "REPORTFI.012", "REPORTFI.TXT"},
      {"ORDERFORM1.DOC", 12, "ORDERFOR.001", "ORDERFOR.012", "ORDERFOR.TXT"},
      {"VERYLONGNAME", 12, "VERYLONG.001", "VERYLONG.012", "VERYLONG.TXT"},
      {"DATA.JSONL", 12, "DATA.001", "DATA.012", "DATA.TXT"},
      {"CR\x8AME-BR\x96L\x82\x45.DOC", 12, "CR\x8AME-BR.001", "CR\x8AME-BR.012", "CR\x8AME-BR.TXT"},
      // Only the last component is the made file's: a dot in a folder is not
      // the extension's, and folders stay as typed.
      {"C:\\NOTES.OLD\\LIST", 2, "C:\\NOTES.OLD\\LIST.001", "C:\\NOTES.OLD\\LIST.002",
       "C:\\NOTES.OLD\\LIST.TXT"},
      {"C:\\NOTES.OLD\\LIST.TXT", 2, "C:\\NOTES.OLD\\LIST.001", "C:\\NOTES.OLD\\LIST.002",
       "C:\\NOTES.OLD\\LIST.TXT"},
      {"C:\\OLD.DIR\\MENU.DOC", 2, "C:\\OLD.DIR\\MENU.001", "C:\\OLD.DIR\\MENU.002",
       "C:\\OLD.DIR\\MENU.TXT"},
      {"C:\\OLD.DIR\\README", 2, "C:\\OLD.DIR\\README.001", "C:\\OLD.DIR\\README.002",
       "C:\\OLD.DIR\\README.TXT"},
      {"../OLD.DIR/MENU", 2, "../OLD.DIR/MENU.001", "../OLD.DIR/MENU.002", "../OLD.DIR/MENU.TXT"},
      {"..\\DOCS/MENU.DOC", 2, "..\\DOCS/MENU.001", "..\\DOCS/MENU.002", "..\\DOCS/MENU.TXT"},
      {"../README", 2, "../README.001", "../README.002", "../README.TXT"},
      {"..\\LIST", 2, "..\\LIST.001", "..\\LIST.002", "..\\LIST.TXT"},
      {"LONGFOLDERNAME/OLD.VERSIONS/ORDERFORM1.DOC", 12, "LONGFOLDERNAME/OLD.VERSIONS/ORDERFOR.001",
       "LONGFOLDERNAME/OLD.VERSIONS/ORDERFOR.012", "LONGFOLDERNAME/OLD.VERSIONS/ORDERFOR.TXT"},
      {"C:\\LONGFOLDERNAME\\REPORTFILE2025", 12, "C:\\LONGFOLDERNAME\\REPORTFI.001",
       "C:\\LONGFOLDERNAME\\REPORTFI.012", "C:\\LONGFOLDERNAME\\REPORTFI.TXT"},
      {"A:B.C", 2, "A:B.001", "A:B.002", "A:B.TXT"},
      {"A:MENU.DOC", 2, "A:MENU.001", "A:MENU.002", "A:MENU.TXT"},
      {"B:README", 2, "B:README.001", "B:README.002", "B:README.TXT"},
      {"A:INVOICE-2024-02.TXT", 12, "A:INVOICE-.001", "A:INVOICE-.012", "A:INVOICE-.TXT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(converter::MakeOutName(c.input), c.foldedCopy) << c.input;
    if (c.parts == 0) continue;
    std::vector<std::string> parts = {"stale"};
    splitter::MakePartNames(parts, c.parts, c.input);
    ASSERT_EQ(parts.size(), static_cast<size_t>(c.parts)) << c.input;
    EXPECT_EQ(parts.front(), c.firstPart) << c.input;
    EXPECT_EQ(parts.back(), c.lastPart) << c.input;
  }
}

TEST(MadeNamesTest, PartNamesStayDistinctAcrossDigitCounts) {
  std::vector<std::string> names;
  splitter::MakePartNames(names, splitter::kMostParts, "FILE.TXT");
  EXPECT_EQ(names[8], "FILE.009");
  EXPECT_EQ(names[9], "FILE.010");
  EXPECT_EQ(names[98], "FILE.099");
  EXPECT_EQ(names[99], "FILE.100");
  for (const std::string& name : names) EXPECT_EQ(name.size(), 8u) << name;
}

}  // namespace
