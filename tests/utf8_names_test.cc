// UTF-8 text as code page 437, as a UTF-8 host's names and the terminal
// need it: characters the code page has become its bytes, bytes that are no
// UTF-8 are taken as they are, and every byte makes the round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page.h"

#ifndef _WIN32
#include "platform/host_files.h"
#include "platform/native_process.h"
#endif

namespace {

TEST(Utf8NamesTest, Utf8BecomesCodePage437AndOtherBytesStay) {
  struct Case {
    std::string text;
    std::string bytes;
    char32_t lacking;  // 0: every character has its byte
  } cases[] = {
      {"notes.txt", "notes.txt", 0},
      {"caf\xC3\xA9", "caf\x82", 0},
      {"\xE2\x95\x94\xC2\xA0\xCE\xB1", "\xC9\xFF\xE0", 0},  // ╔, no-break space, α
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt", 0x65E5},
      {"a\xF0\x9F\x98\x80\xC3\xA9", "a?\x82", 0x1F600},
      {"\xC2\x85", "?", 0x85},  // a C1 control is no code page 437 character
      // No UTF-8: a lone high byte, a cut sequence, an overlong form, a surrogate.
      {"caf\x82.txt", "caf\x82.txt", 0},
      {"caf\xC3", "caf\xC3", 0},
      {"\xC0\xAF", "\xC0\xAF", 0},
      {"\xED\xA0\x80", "\xED\xA0\x80", 0},
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", 0},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    std::string bytes = "stale";
    char32_t lacking = 1;
    EXPECT_EQ(platform::Cp437FromUtf8(c.text, bytes, lacking), c.lacking == 0) << c.text;
    EXPECT_EQ(bytes, c.bytes) << c.text;
    EXPECT_EQ(lacking, c.lacking) << c.text;
  }
}

TEST(Utf8NamesTest, EveryHighByteMakesTheRoundTrip) {
  std::string all;
  for (int byte = 0x20; byte < 0x100; ++byte) all += static_cast<char>(byte);
  const std::string utf8 = platform::Utf8FromCp437(all);
  EXPECT_NE(utf8.find("\xC3\xA9"), std::string::npos);  // é for 82h
  std::string back;
  char32_t lacking = 1;
  EXPECT_TRUE(platform::Cp437FromUtf8(utf8, back, lacking));
  EXPECT_EQ(back, all);
}

}  // namespace

#ifndef _WIN32

// Names on a UTF-8 host: arguments and entries in UTF-8 are code page 437
// characters inside, bytes that are no UTF-8 are taken as they are, and
// made names are UTF-8 again.
namespace {

// An entry with a character the code page lacks has no name a user can type;
// a made name is UTF-8 on the host.
TEST(Utf8NamesTest, HostNamesAreUtf8) {
  std::string dosName;
  EXPECT_FALSE(platform::DosNameOf("\xE6\x97\xA5.txt", dosName));
  EXPECT_EQ(platform::HostNameOf("CR\x8AME-BR.TXT"), "CR\xC3\xA8ME-BR.TXT");
}

TEST(Utf8NamesTest, TheCommandTailIsCodePage437AndNamesTheFirstCharacterItLacks) {
  struct Case {
    std::vector<std::string> args;
    std::string tail;
    char32_t lacking;
  } cases[] = {
      {{"caf\xC3\xA9.txt", "2"}, "caf\x82.txt 2", 0},
      {{"caf\x82.txt", "2"}, "caf\x82.txt 2", 0},  // as a DOS program wrote it
      {{"a\xE6\x97\xA5", "\xF0\x9F\x98\x80"}, "a? ?", 0x65E5},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    std::vector<char*> argv{const_cast<char*>("segmit")};
    for (std::string& arg : args) argv.push_back(arg.data());
    char32_t lacking = 1;
    EXPECT_EQ(platform::native::CommandTail(static_cast<int>(argv.size()), argv.data(), lacking),
              c.tail);
    EXPECT_EQ(lacking, c.lacking) << c.tail;
  }
}

}  // namespace

#endif  // _WIN32
