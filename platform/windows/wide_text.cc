#include "platform/windows/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/code_page.h"

namespace platform {
namespace {

// Every glyph of the code page lies in the Basic Multilingual Plane: one
// UTF-16 unit, decoded from its UTF-8 form.
wchar_t DecodeGlyph(std::string_view utf8) {
  auto unit = [&](size_t i) { return static_cast<uint8_t>(utf8[i]); };
  if (utf8.size() == 1) return unit(0);
  // The lead byte gives 5 bits and the next 6: C3h A9h becomes 3 << 6 | 29h = E9h.
  if (utf8.size() == 2) return static_cast<wchar_t>((unit(0) & 0x1F) << 6 | (unit(1) & 0x3F));
  return static_cast<wchar_t>((unit(0) & 0x0F) << 12 | (unit(1) & 0x3F) << 6 | (unit(2) & 0x3F));
}

std::array<wchar_t, 256> MakeGlyphs() {
  std::array<wchar_t, 256> glyphs{};
  for (int byte = 0; byte < 256; ++byte)
    glyphs[byte] = DecodeGlyph(Cp437Glyph(static_cast<uint8_t>(byte)));
  return glyphs;
}

const std::array<wchar_t, 256>& Glyphs() {
  static const std::array<wchar_t, 256> glyphs = MakeGlyphs();
  return glyphs;
}

// The character that starts at text[i]: a surrogate pair is one.
char32_t CharacterAt(std::wstring_view text, size_t i) {
  const char32_t unit = static_cast<char16_t>(text[i]);
  if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
    const char32_t low = static_cast<char16_t>(text[i + 1]);
    if (low >= 0xDC00 && low <= 0xDFFF) return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  return unit;
}

}  // namespace

wchar_t ScreenGlyph(uint8_t byte) {
  return Glyphs()[byte];
}

std::wstring WideFromCp437(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    text += byte < 0x80 ? static_cast<wchar_t>(byte) : Glyphs()[byte];
  }
  return text;
}

size_t PutInCodePage(std::string_view bytes, unsigned codePage, char* out, size_t room) {
  if (codePage == 437) {
    const size_t length = std::min(bytes.size(), room);
    std::copy_n(bytes.data(), length, out);
    return length;
  }
  if (codePage != CP_UTF8) {
    wchar_t text[4096] = {};  // zeroed for GCC, which cannot tell the loop fills what is read
    int length = 0;
    for (char c : bytes) {
      if (length == static_cast<int>(std::size(text))) break;
      const auto byte = static_cast<uint8_t>(c);
      text[length++] = byte < 0x80 ? static_cast<wchar_t>(byte) : Glyphs()[byte];
    }
    const int written = WideCharToMultiByte(codePage, 0, text, length, out, static_cast<int>(room),
                                            nullptr, nullptr);
    if (written > 0 || length == 0) return static_cast<size_t>(written);
    // A code page Windows cannot write in, or text too long for `out`: the
    // UTF-8 a file of its own would hold.
  }
  return PutUtf8FromCp437(bytes, out, room);
}

bool Cp437FromWide(std::wstring_view text, std::string& bytes, char32_t* lacking) {
  bytes.clear();
  bytes.reserve(text.size());
  if (lacking != nullptr) *lacking = 0;
  bool exact = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t unit = text[i];
    int found = unit < 0x80 ? unit : -1;
    for (int byte = 0x80; found < 0 && byte < 256; ++byte)
      if (Glyphs()[byte] == unit) found = byte;
    if (found < 0) {
      if (exact && lacking != nullptr) *lacking = CharacterAt(text, i);
      found = '?';
      exact = false;
    }
    bytes += static_cast<char>(found);
  }
  return exact;
}

}  // namespace platform
