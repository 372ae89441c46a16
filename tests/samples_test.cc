// The bundled samples hold code page 437 text: a high byte inside a word is
// one of the code page's letters (naïve's ï is 8Bh, not Latin-1's EFh, which
// is ∩ here), and every other high byte draws a frame or a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::filesystem::path SamplesFolder() {
  return std::filesystem::path(README_PATH).parent_path() / "samples";
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool IsHigh(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}

// The accented letters 80h to 9Ah and A0h to A5h, and ß at E1h.
bool IsCp437Letter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x80 && byte <= 0x9A) || (byte >= 0xA0 && byte <= 0xA5) || byte == 0xE1;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsCp437Letter(c);
}

// The box-drawing characters, B3h to DAh.
bool IsBoxDrawing(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0xB3 && byte <= 0xDA;
}

TEST(Samples, HighBytesAreTheLettersAndLinesMeant) {
  int files = 0;
  std::string misfits;
  for (const auto& entry : std::filesystem::directory_iterator(SamplesFolder())) {
    ++files;
    const std::string bytes = ReadBytes(entry.path());
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (!IsHigh(bytes[i])) continue;
      const bool inWord =
          (i > 0 && IsLetter(bytes[i - 1])) || (i + 1 < bytes.size() && IsLetter(bytes[i + 1]));
      if (inWord ? IsCp437Letter(bytes[i]) : IsBoxDrawing(bytes[i])) continue;
      misfits += entry.path().filename().string() + " byte " + std::to_string(i) + " in \"" +
                 bytes.substr(i < 8 ? 0 : i - 8, 17) + "\"\n";
    }
  }
  EXPECT_GT(files, 0);
  EXPECT_EQ(misfits, "");
}

}  // namespace
