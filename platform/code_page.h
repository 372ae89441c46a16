// What each byte of the text screen looks like on a real terminal: its code
// page 437 glyph in UTF-8, or a 7-bit stand-in for terminals of any other
// character set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class Charset { kUtf8, kAscii };

// UTF-8 form of a code page 437 byte; every value has a visible glyph, so no
// byte of a file ever reaches the terminal as a control sequence.
std::string_view Cp437Glyph(uint8_t byte);

// One printable 7-bit character that looks like the glyph: box drawing as
// the fold draws it, letters without their accents, arrows as < > ^ v.
std::string_view Cp437StandIn(uint8_t byte);

// The glyph or the stand-in, as the charset needs.
inline std::string_view GlyphIn(Charset charset, uint8_t byte) {
  return charset == Charset::kUtf8 ? Cp437Glyph(byte) : Cp437StandIn(byte);
}

// Console text for a terminal that takes lines: CR, LF and tab as they are,
// every other byte as its glyph or stand-in.
std::string LineText(std::string_view bytes, Charset charset);

// Names and arguments on a host that keeps them in UTF-8. Bytes below 80h
// stand for themselves, the others for their code page 437 characters.
std::string Utf8FromCp437(std::string_view bytes);

// The same into `out`, without the heap (for the fatal report's line): the
// bytes written, up to `room`; a character that would not fit is left out.
size_t PutUtf8FromCp437(std::string_view bytes, char* out, size_t room);

// The reverse: valid UTF-8 is read as characters, each to its code page 437
// byte; text that is not UTF-8 (a name a DOS program wrote) is taken byte
// for byte. False when some character has no code page 437 byte: `lacking`
// is then the first one, and it stands as "?" in `bytes`.
bool Cp437FromUtf8(std::string_view text, std::string& bytes, char32_t& lacking);

}  // namespace platform
