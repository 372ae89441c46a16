// Folding of code page 437 high characters to 7-bit look-alikes.
#pragma once

#include <cstddef>
#include <string>

namespace converter {

// Rewrites every byte of 80h or above by its shape: strokes and solid blocks
// "|", the single horizontal line "-", the double one and the identity sign
// "=", everything else "+". Bytes below 80h stay. In place, one pass.
void FoldHighChars(std::string& line);
// The same over bytes in place; CR and LF stay, like every byte below 80h.
void FoldHighBytes(char* bytes, size_t size);
// The same with SSE2 alone and with AVX2 (for common::HasAvx2() only, and
// at least 32 bytes); the one above chooses. Apart for tests.
void FoldHighBytesBaseline(char* bytes, size_t size);
void FoldHighBytesAvx2(char* bytes, size_t size);

}  // namespace converter
