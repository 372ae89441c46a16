#include "platform/code_page.h"

#include <array>

namespace platform {
namespace {

// Glyphs of 01h to 1Fh: what the PC shows for these bytes in screen memory.
constexpr const char* kLowGlyphs[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                        "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                        "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};

constexpr const char* kHighGlyphs[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",  // 80h
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",  // 90h
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",  // A0h
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",  // B0h
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",  // C0h
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",  // D0h
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",  // E0h
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0"};

// 7-bit stand-ins, in the same order: 00h to 1Fh, then 80h to FFh.
constexpr char kLowStandIns[] = " oo****.#o#*****><|!PS-|^v><L-^v";
constexpr char kHighStandIns[] =
    "CueaaaaceeeiiiAA"  // 80h
    "EaAooouuyOUcLYPf"  // 90h
    "aiounNao?--?"
    "?!<>"               // A0h
    "||||++++++|+++++"   // B0h
    "++++-++++++++=++"   // C0h
    "+++++++++++||||+"   // D0h
    "aBGpEoutOOnd8oen"   // E0h
    "=+><||/~o..vn2# ";  // F0h
static_assert(sizeof kLowStandIns == 33 && sizeof kHighStandIns == 129);

constexpr std::array<char, 95> MakePrintable() {
  std::array<char, 95> chars{};
  for (int i = 0; i < 95; ++i) chars[i] = static_cast<char>(0x20 + i);
  return chars;
}
// Covers 20h to 7Eh in static storage, so the one-character views handed out stay valid.
constexpr std::array<char, 95> kPrintable = MakePrintable();

// One character of valid UTF-8 at the start of `text`: its code point and
// length, or length 0 for a byte that starts none (an overlong form, a
// surrogate and anything past U+10FFFF included).
struct Utf8Char {
  char32_t code = 0;
  size_t length = 0;
};

// `text` must not be empty. For C3h A9h the length is 2, the lead gives 3, and 3 << 6 | 29h is
// E9h, "é".
Utf8Char DecodeUtf8(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || text.size() < length) return {};
  char32_t code = lead & (0x3F >> (length - 1));
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = code << 6 | (byte(i) & 0x3F);
  }
  // Indexed by length: C0h 80h decodes to 0, below the 80h that two bytes must reach, and is
  // refused.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t length = DecodeUtf8(text).length;
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// The code page's byte for a character from 80h up; 0 when it has none.
unsigned char HighByteOf(char32_t code) {
  // Built once, on the first call.
  static const std::array<char32_t, 128> codes = [] {
    std::array<char32_t, 128> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = DecodeUtf8(kHighGlyphs[i]).code;
    return table;
  }();
  for (size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

}  // namespace

std::string_view Cp437Glyph(uint8_t byte) {
  if (byte < 0x20) return kLowGlyphs[byte];
  if (byte < 0x7F) return {&kPrintable[byte - 0x20], 1};
  if (byte == 0x7F) return "⌂";
  return kHighGlyphs[byte - 0x80];
}

std::string_view Cp437StandIn(uint8_t byte) {
  if (byte < 0x20) return {&kLowStandIns[byte], 1};
  if (byte < 0x7F) return {&kPrintable[byte - 0x20], 1};
  if (byte == 0x7F) return "^";
  return {&kHighStandIns[byte - 0x80], 1};
}

std::string LineText(std::string_view bytes, Charset charset) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    // These three keep their layout effect; as glyphs they would print as "♪", "◙" and "○".
    if (c == '\r' || c == '\n' || c == '\t') {
      text += c;
    } else {
      text += GlyphIn(charset, static_cast<uint8_t>(c));
    }
  }
  return text;
}

size_t PutUtf8FromCp437(std::string_view bytes, char* out, size_t room) {
  size_t used = 0;
  for (const char& c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    const std::string_view glyph = byte < 0x80 ? std::string_view(&c, 1) : kHighGlyphs[byte - 0x80];
    // A glyph is written whole or not at all: 82h B0h with room 4 stores the two bytes of "é",
    // then stops, as "░" needs three. `used` never passes `room`, so the subtraction cannot wrap.
    if (glyph.size() > room - used) break;
    for (char g : glyph) out[used++] = g;
  }
  return used;
}

std::string Utf8FromCp437(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += kHighGlyphs[byte - 0x80];
    }
  }
  return text;
}

bool Cp437FromUtf8(std::string_view text, std::string& bytes, char32_t& lacking) {
  lacking = 0;
  // Text that is not wholly valid UTF-8 is taken over byte for byte and counts as complete.
  if (!IsUtf8(text)) {
    bytes.assign(text);
    return true;
  }
  bytes.clear();
  while (!text.empty()) {
    const Utf8Char character = DecodeUtf8(text);
    text.remove_prefix(character.length);
    if (character.code < 0x80) {
      bytes += static_cast<char>(character.code);
      continue;
    }
    const unsigned char byte = HighByteOf(character.code);
    // Only the first lacking character is reported, though each becomes "?". "☺" and "⌂" are
    // lacking too, since the search covers 80h up only.
    if (byte == 0 && lacking == 0) lacking = character.code;
    bytes += byte != 0 ? static_cast<char>(byte) : '?';
  }
  return lacking == 0;
}

}  // namespace platform
