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
      {L"lowfold \x0416.DOC", "?.DOC"},
      {L"segmit a\rb", "a"},
      {L"segmit " + std::wstring(130, L'x'), std::string(126, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::TailOfCommandLine(c.line), c.tail);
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
