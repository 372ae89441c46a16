// Reading UTF-8 back in tests, by rules of its own rather than the code's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Decodes one UTF-8 sequence at `at`; returns its length, 0 when malformed.
inline size_t DecodeUtf8(std::string_view bytes, size_t at, uint32_t& codePoint) {
  auto lead = static_cast<uint8_t>(bytes[at]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > bytes.size()) return 0;
  codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    auto next = static_cast<uint8_t>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return length;
}
