/*
 * Turns code page 437 bytes into terminal text by table lookup, either as UTF-8 glyphs or as
 * single 7-bit characters. Both lookups split the byte range the same way: low table, shared
 * printable array, 7Fh by itself, high table. LineText runs a whole string through GlyphIn, which
 * picks the lookup by charset.
 */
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
// Static storage, so the one-byte views into it stay valid after the lookups return.
constexpr std::array<char, 95> kPrintable = MakePrintable();

}  // namespace

// C4h, for example, gives kHighGlyphs[44h], "─".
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
    // Tested first, since the tables would turn CR, LF and tab into "♪", "◙" and "○".
    if (c == '\r' || c == '\n' || c == '\t') {
      text += c;
    } else {
      text += GlyphIn(charset, static_cast<uint8_t>(c));
    }
  }
  return text;
}

}  // namespace platform
