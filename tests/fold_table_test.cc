#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/processor.h"
#include "converter/fold.h"

namespace {

// What each byte value folds to, 00h to FFh, sixteen to a row: the 7-bit
// half as it is, then the shapes.
// clang-format off
constexpr char kFolded[] =
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"  // 0_
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"  // 1_
    "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"  // 2_
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F"  // 3_
    "\x40\x41\x42\x43\x44\x45\x46\x47\x48\x49\x4A\x4B\x4C\x4D\x4E\x4F"  // 4_
    "\x50\x51\x52\x53\x54\x55\x56\x57\x58\x59\x5A\x5B\x5C\x5D\x5E\x5F"  // 5_
    "\x60\x61\x62\x63\x64\x65\x66\x67\x68\x69\x6A\x6B\x6C\x6D\x6E\x6F"  // 6_
    "\x70\x71\x72\x73\x74\x75\x76\x77\x78\x79\x7A\x7B\x7C\x7D\x7E\x7F"  // 7_
  // 0123456789ABCDEF
    "++++++++++++++++"  // 8_
    "++++++++++++++++"  // 9_
    "++++++++++++++++"  // A_
    "||||++++++|+++++"  // B_
    "++++-++++++++=++"  // C_
    "+++++++++++||||+"  // D_
    "++++++++++++++++"  // E_
    "=+++++++++++++++";  // F_
// clang-format on
static_assert(sizeof kFolded == 256 + 1);

std::string Bytes(std::initializer_list<unsigned> values) {
  std::string text;
  for (unsigned v : values) text += static_cast<char>(v);
  return text;
}

struct FoldKernel {
  const char* name;
  void (*fold)(char*, size_t);
  size_t shortest;
};

// The choice by length and processor, as lowfold calls it, and each kernel
// on its own; AVX2 only where the processor has it, for 32 bytes and more.
std::vector<FoldKernel> FoldKernels() {
  std::vector<FoldKernel> kernels = {{"chosen", converter::FoldHighBytes, 0},
                                     {"baseline", converter::FoldHighBytesBaseline, 0}};
  if (common::HasAvx2()) kernels.push_back({"avx2", converter::FoldHighBytesAvx2, 32});
  return kernels;
}

TEST(FoldHighChars, EveryByteValueInEveryPlaceByEveryKernel) {
  // Turn t puts the value t + 37 i at place i, so over the 256 turns every
  // value comes to every place: each lane of a vector at every alignment,
  // the eight-byte words and the byte-wise tail of a short line, and the
  // last vector where it overlaps the one before.
  std::vector<size_t> lengths;
  for (size_t length = 0; length <= 48; ++length) lengths.push_back(length);
  for (size_t length : {64, 95, 256, 256 + 31}) lengths.push_back(length);
  std::vector<char> storage(32 + lengths.back());
  for (const FoldKernel& kernel : FoldKernels()) {
    for (size_t length : lengths) {
      if (length < kernel.shortest) continue;
      for (size_t align = 0; align < 32; ++align) {
        for (unsigned turn = 0; turn < 256; ++turn) {
          char* bytes = storage.data() + align;
          for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(turn + 37 * i);
          kernel.fold(bytes, length);
          for (size_t i = 0; i < length; ++i) {
            const uint8_t byte = static_cast<uint8_t>(turn + 37 * i);
            if (bytes[i] != kFolded[byte])
              FAIL() << kernel.name << ": byte " << std::hex << unsigned{byte} << " became "
                     << unsigned{static_cast<uint8_t>(bytes[i])} << std::dec << " at " << i
                     << " of " << length << ", alignment " << align;
          }
        }
      }
    }
  }
}

TEST(FoldHighChars, ShapesOfFramesAndBlocks) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {Bytes({0xC9, 0xCD, 0xCD, 0xBB}), "+==+"},  // double-line top edge
      {Bytes({0xBA, 0x20, 0xBA}), "| |"},         // double-line sides
      {Bytes({0xC0, 0xC4, 0xD9}), "+-+"},         // single-line bottom edge
      {Bytes({0xDF, 0xDC}), "+|"},                // upper half block, lower half block
      {Bytes({0xFE, 0xFF}), "++"},                // small square, no-break space
      {Bytes({0x1A, 0x0C, 0x09, 0x00, 0x7F}), Bytes({0x1A, 0x0C, 0x09, 0x00, 0x7F})},
      {"Plain 7-bit text ~ stays.", "Plain 7-bit text ~ stays."},
      // High bytes first and last in an 8-byte stretch, 7-bit ones between,
      // and one in a short tail.
      {"\xDB"
       "abcdef\xDC"
       "12345678"
       "xy\xC4",
       "|abcdef|12345678xy-"},
      {"", ""},
  };
  for (auto& c : cases) {
    std::string line = c.in;
    converter::FoldHighChars(line);
    EXPECT_EQ(line, c.out);
  }
}

TEST(FoldHighChars, ChangesTheLineWhereItLies) {
  std::string line = "caf" + Bytes({0x82}) + std::string(100, '\xCD');
  line.reserve(400);
  const char* storage = line.data();
  const size_t capacity = line.capacity();
  converter::FoldHighChars(line);
  EXPECT_EQ(line, "caf+" + std::string(100, '='));
  EXPECT_EQ(line.data(), storage);
  EXPECT_EQ(line.capacity(), capacity);
}

}  // namespace
