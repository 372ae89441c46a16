#include "converter/fold.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

struct FoldRange {
  uint8_t first;
  uint8_t last;
  char written;
};

// Everything not named here becomes "+".
constexpr FoldRange kFoldRanges[] = {
    {0xB0, 0xB3, '|'},  // shades, single vertical line
    {0xBA, 0xBA, '|'},  // double vertical line
    {0xC4, 0xC4, '-'},  // single horizontal line
    {0xCD, 0xCD, '='},  // double horizontal line
    {0xDB, 0xDE, '|'},  // full, lower, left and right blocks
    {0xF0, 0xF0, '='},  // identity sign
};

constexpr std::array<char, 128> MakeFoldTable() {
  std::array<char, 128> table{};
  for (char& c : table) c = '+';
  for (const FoldRange& range : kFoldRanges) {
    for (int byte = range.first; byte <= range.last; ++byte) table[byte - 0x80] = range.written;
  }
  return table;
}

constexpr std::array<char, 128> kFoldTable = MakeFoldTable();
constexpr uint64_t kHighBits = 0x8080808080808080;

// The byte itself below 80h, else its table entry, chosen by a mask.
inline void FoldByte(char& c) {
  const uint8_t byte = static_cast<uint8_t>(c);
  const uint8_t high = static_cast<uint8_t>(-(byte >> 7));  // FFh for 80h and above
  const uint8_t folded = static_cast<uint8_t>(kFoldTable[byte & 0x7F]);
  c = static_cast<char>((byte & ~high) | (folded & high));
}

}  // namespace

void FoldHighChars(std::string& line) {
  // Straight over the string's own bytes, no copy, no allocation. Eight
  // bytes with no high bit among them are passed over at once: most text is
  // mostly 7-bit, and the per-byte fold is branch-free because a mixed line
  // would defeat branch prediction.
  char* bytes = line.data();
  const size_t size = line.size();
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if ((word & kHighBits) == 0) continue;
    for (size_t j = i; j < i + 8; ++j) FoldByte(bytes[j]);
  }
  for (; i < size; ++i) FoldByte(bytes[i]);
}
