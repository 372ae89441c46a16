// The names of the files the programs make, as the messages show them: the
// last component in its 8 + 3 upper-case form, the path before it as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/lowfold.h"
#include "splitter/part_plan.h"

namespace {

TEST(MadeNamesTest, PartsAndFoldedCopiesAreNamedAsTheirFilesAreMade) {
  struct Case {
    const char* input;  // upper-cased as typed
    const char* firstPart;
    const char* foldedCopy;
  } cases[] = {
      {"REPORTFILE2025.TXT", "REPORTFI.001", "REPORTFI.TXT"},
      {"ORDERFORM1.DOC", "ORDERFOR.001", "ORDERFOR.TXT"},
      {"VERYLONGNAME", "VERYLONG.001", "VERYLONG.TXT"},
      {"DATA.JSONL", "DATA.001", "DATA.TXT"},
      {"CR\x8AME-BR\x96L\x82\x45.DOC", "CR\x8AME-BR.001", "CR\x8AME-BR.TXT"},
      // Only the last component is the made file's: folders stay as typed.
      {"LONGFOLDERNAME/OLD.VERSIONS/ORDERFORM1.DOC", "LONGFOLDERNAME/OLD.VERSIONS/ORDERFOR.001",
       "LONGFOLDERNAME/OLD.VERSIONS/ORDERFOR.TXT"},
      {"C:\\LONGFOLDERNAME\\REPORTFILE2025", "C:\\LONGFOLDERNAME\\REPORTFI.001",
       "C:\\LONGFOLDERNAME\\REPORTFI.TXT"},
      {"A:INVOICE-2024-02.TXT", "A:INVOICE-.001", "A:INVOICE-.TXT"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> parts;
    splitter::MakePartNames(parts, 12, c.input);
    EXPECT_EQ(parts.front(), c.firstPart) << c.input;
    EXPECT_EQ(parts.back().substr(parts.back().size() - 3), "012") << c.input;
    EXPECT_EQ(converter::MakeOutName(c.input), c.foldedCopy) << c.input;
  }
}

}  // namespace
