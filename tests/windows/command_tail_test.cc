// The command tail from Windows' command line, and the code page at the
// host seam.
#include "platform/windows/command_tail.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/windows/wide_text.h"

namespace {

TEST(WindowsCommandTailTest, IsWhatFollowsTheProgramsName) {
  struct Case {
    std::wstring line;
    std::string tail;
    char32_t lacking = 0;  // the first character code page 437 has not
  } cases[] = {
      {L"segmit.exe notes.txt 3", "notes.txt 3"},
      {L"segmit", ""},
      {L"segmit ", ""},
      // Blanks beyond the one that ends the name stay, as typed.
      {L"segmit   notes.txt  3 ", "  notes.txt  3 "},
      {L"segmit\tnotes.txt", "notes.txt"},
      {L"\"C:\\Program Files\\segmit.exe\" notes.txt", "notes.txt"},
      {L"C:\\\"odd dir\"\\segmit.exe x", "x"},
      // Quotes in the tail are the user's: DOS had none to take away.
      {L"lowfold \"my file.doc\"", "\"my file.doc\""},
      {L"lowfold M\x00E9NU.DOC", "M\x82NU.DOC"},
      {L"lowfold \x0416.DOC", "?.DOC", 0x416},
      {L"lowfold \xD83D\xDE00\x0416.DOC", "???.DOC", 0x1F600},  // a surrogate pair is one
      {L"segmit a\rb", "a"},
      // The whole command line: no cut at 126 bytes.
      {L"segmit " + std::wstring(130, L'x') + L" 16", std::string(130, 'x') + " 16"},
  };
  for (const auto& c : cases) {
    char32_t lacking = 1;
    EXPECT_EQ(platform::TailOfCommandLine(c.line, lacking), c.tail);
    EXPECT_EQ(lacking, c.lacking) << c.tail;
  }
}

TEST(WindowsCodePageTest, EveryByteMakesTheRoundTrip) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  std::wstring wide = platform::WideFromCp437(all);
  EXPECT_EQ(wide[0x41 - 1], L'A');
  EXPECT_EQ(wide[0xC9 - 1], L'\x2554');
  std::string back;
  EXPECT_TRUE(platform::Cp437FromWide(wide, back));
  EXPECT_EQ(back, all);
  EXPECT_EQ(platform::ScreenGlyph(0x01), L'\x263A');  // on screen a low byte is a glyph
}

}  // namespace
