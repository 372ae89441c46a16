// The fold over arbitrary lines: same length, same storage, only 7-bit bytes
// out, 7-bit bytes untouched and every high byte as the fold's ranges say;
// the baseline and the AVX2 fold on their own must say the same. The input's
// first byte shifts the line in memory, so every alignment is reached.
#include "converter/fold.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/processor.h"
#include "converter/fold_ranges.h"

namespace {

// The byte as lowfold's ranges say, looked up one range at a time: the
// kernels reach the same answer by other ways (a table, vector compares,
// nibble lookups).
char Folded(uint8_t byte) {
  if (byte < 0x80) return static_cast<char>(byte);
  for (const converter::FoldRange& range : converter::kFoldRanges)
    if (byte >= range.first && byte <= range.last) return range.written;
  return '+';
}

[[noreturn]] void Fail(const char* what, size_t at) {
  std::fprintf(stderr, "fold: %s at byte %zu\n", what, at);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  const char* storage = line.data();
  converter::FoldHighChars(line);
  if (line.size() != size) Fail("the length changed", line.size());
  if (line.data() != storage) Fail("the line was not folded in place", 0);
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<uint8_t>(line[i]) >= 0x80) Fail("a high byte is left", i);
    if (line[i] != Folded(data[i])) Fail("the byte differs from the table", i);
  }
  const size_t shift = size > 0 ? data[0] % 32 : 0;
  std::string shifted =
      std::string(shift, ' ') + std::string(reinterpret_cast<const char*>(data), size);
  converter::FoldHighBytesBaseline(shifted.data() + shift, size);
  if (shifted.compare(shift, size, line) != 0) Fail("the baseline fold differs", 0);
  if (common::HasAvx2() && size >= 32) {
    shifted = std::string(shift, ' ') + std::string(reinterpret_cast<const char*>(data), size);
    converter::FoldHighBytesAvx2(shifted.data() + shift, size);
    if (shifted.compare(shift, size, line) != 0) Fail("the AVX2 fold differs", 0);
  }
  return 0;
}
