// Names on a UTF-8 host: arguments and entries in UTF-8 are code page 437
// characters inside, bytes that are no UTF-8 are taken as they are, and
// made names are UTF-8 again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/native_process.h"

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
