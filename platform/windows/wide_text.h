// The program's texts are code page 437 bytes; Windows takes and gives
// UTF-16. These convert at the seam, and nowhere else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The character a code page 437 byte shows on a PC screen, 00h to 1Fh and
// 7Fh as their glyphs too (a smiley, a house).
wchar_t ScreenGlyph(uint8_t byte);

// Names and the command tail: bytes below 80h stand for themselves (control
// bytes included), the others for their code page 437 characters.
std::wstring WideFromCp437(std::string_view bytes);

// Text in Windows code page `codePage`, as a file or pipe takes it, into
// `out` without the heap (for the fatal report's line): UTF-8 for 65001,
// the bytes as they are for 437, else each character as that code page has
// it, or as Windows' best fit or "?" where it has none. The bytes written,
// up to `room`; a character that would not fit is left out.
size_t PutInCodePage(std::string_view bytes, unsigned codePage, char* out, size_t room);

// The reverse; false when some character has no code page 437 byte, which
// then becomes "?" (as Windows' own conversions do). `lacking`, if given,
// gets the first such character (0 for none).
bool Cp437FromWide(std::wstring_view text, std::string& bytes, char32_t* lacking = nullptr);

}  // namespace platform
