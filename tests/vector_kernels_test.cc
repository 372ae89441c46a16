// The line scans' and the carriage-return count's AVX2 kernels and SSE2
// baselines against plain references and against each other, at every
// alignment; the AVX2 side only where the processor has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/line_scan.h"
#include "common/processor.h"
#include "splitter/line_counter.h"

namespace {

// Bytes that the scans must tell apart, among plain ones.
std::string MixedBytes(std::mt19937& random, size_t size) {
  static const char kSpecial[] = {'\r', '\n', '\0', '\x1a', '\x8d', '\x0c'};
  std::string bytes;
  while (bytes.size() < size) {
    const unsigned pick = random() % 100;
    if (pick < 60) {
      // The two draws are arguments of one call, whose order C++ leaves open, so a seed fixes the
      // text only for a given compiler. A draw of 0 gives an empty line.
      bytes += std::string(random() % 90, static_cast<char>('a' + random() % 26)) + "\r\n";
    } else if (pick < 97) {
      bytes += "x\r\n";
    } else {
      bytes += kSpecial[random() % sizeof kSpecial];
    }
  }
  // The last piece may overshoot; cutting it can leave a line without its end, or a '\r' without
  // its '\n'.
  bytes.resize(size);
  return bytes;
}

// The kernels' own question to the processor answers as the compiler's
// does: a wrong "no" would leave the AVX2 kernels unused and their tests
// skipped.
TEST(VectorScans, TheProcessorCheckAnswersAsTheCompilersDoes) {
#if defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
  EXPECT_EQ(common::HasAvx2(),
            __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0);
#else
  EXPECT_FALSE(common::HasAvx2());
#endif
}

TEST(VectorScans, Avx2AndBaselineAgreeEverywhere) {
  if (!common::HasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 random(12);
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = MixedBytes(random, 64 + random() % 2000);
    const char* end = bytes.data() + bytes.size();
    for (size_t from = 0; from < 40 && from < bytes.size(); ++from) {
      const char* p = bytes.data() + from;
      ASSERT_EQ(common::FindRunStopAvx2(p, end), common::FindRunStopBaseline(p, end))
          << round << " from " << from;
      for (int32_t most : {1, 3, 1000000}) {
        for (size_t longest : {size_t{20}, static_cast<size_t>(common::kMaxTextLength)}) {
          const char* wideEnd = nullptr;
          const char* baseEnd = nullptr;
          const int32_t wide = common::ScanPlainLinesAvx2(p, end, most, longest, wideEnd);
          const int32_t base = common::ScanPlainLinesBaseline(p, end, most, longest, baseEnd);
          ASSERT_EQ(wide, base) << round << " from " << from << " most " << most;
          ASSERT_EQ(wideEnd, baseEnd) << round << " from " << from << " most " << most;
        }
      }
    }
  }
}

TEST(VectorScans, RunStopsAtEachKindOfStopByte) {
  for (char stop : {'\r', '\n', '\0', '\x1a'}) {
    for (size_t at = 0; at < 70; ++at) {
      // The filler is '\r' with its high bit set: a scan that ignored that bit would stop at 0
      // instead of `at`.
      std::string bytes(80, '\x8d');
      bytes[at] = stop;
      const char* end = bytes.data() + bytes.size();
      EXPECT_EQ(common::FindRunStop(bytes.data(), end) - bytes.data(), static_cast<long>(at));
      EXPECT_EQ(common::FindRunStopBaseline(bytes.data(), end) - bytes.data(),
                static_cast<long>(at));
    }
  }
}

struct CountKernel {
  const char* name;
  int32_t (*count)(const char*, size_t, bool&);
};

// The choice by processor, as the line counter calls it, and each kernel on
// its own; AVX2 only where the processor has it.
std::vector<CountKernel> CountKernels() {
  std::vector<CountKernel> kernels = {{"chosen",
                                       [](const char* bytes, size_t size, bool& markSeen) {
                                         return splitter::CountCarriageReturns(
                                             std::string_view(bytes, size), markSeen);
                                       }},
                                      {"baseline", splitter::CountCarriageReturnsBaseline}};
  if (common::HasAvx2()) kernels.push_back({"avx2", splitter::CountCarriageReturnsAvx2});
  return kernels;
}

// Each kernel also tells whether a 1Ah stands among the bytes, in the same
// pass.
TEST(VectorCounts, EveryKernelCountsEveryCarriageReturn) {
  const std::vector<CountKernel> kernels = CountKernels();
  auto expectCount = [&kernels](const char* bytes, size_t size, int32_t expected) {
    const bool mark = std::find(bytes, bytes + size, '\x1A') != bytes + size;
    for (const CountKernel& kernel : kernels) {
      bool markSeen = !mark;
      ASSERT_EQ(kernel.count(bytes, size, markSeen), expected)
          << kernel.name << ", " << size << " bytes";
      ASSERT_EQ(markSeen, mark) << kernel.name << ", " << size << " bytes";
    }
  };
  // Every length up to two of the widest steps and the narrower ones and
  // bytes after them, with CRs at every third place and bytes that differ
  // from CR by one bit.
  for (size_t length = 0; length <= 300; ++length) {
    for (size_t phase = 0; phase < 3; ++phase) {
      SCOPED_TRACE(phase);
      std::string block(length, '\x8d');
      int32_t expected = 0;
      for (size_t i = 0; i < length; ++i) {
        if ((i + phase) % 3 == 0) {
          block[i] = '\r';
          ++expected;
        } else if (i % 2 == 0) {
          block[i] = '\x0c';
        }
      }
      ASSERT_NO_FATAL_FAILURE(expectCount(block.data(), block.size(), expected));
    }
  }
  // One 1Ah at every place, in each of the four sums of the widest step,
  // in the narrower steps and in the tail.
  for (size_t length = 1; length <= 300; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string block(length, '\r');
      block[at] = '\x1A';
      ASSERT_NO_FATAL_FAILURE(
          expectCount(block.data(), block.size(), static_cast<int32_t>(length - 1)));
    }
  }
  // Nothing but CRs: byte lanes fill up to their limit of 255 hits, which
  // the baseline reaches after 4080 bytes and AVX2 after 32,640 (255 steps
  // of 128), the narrower steps and single bytes after it.
  for (size_t length : {4080, 4081, 32639, 32640, 32641, 32640 + 127, 65280 + 96 + 31}) {
    const std::string block(length, '\r');
    ASSERT_NO_FATAL_FAILURE(expectCount(block.data(), block.size(), static_cast<int32_t>(length)));
  }
  // Mixed text from every start within a vector.
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const std::string bytes = MixedBytes(random, random() % 20000);
    for (size_t from = 0; from < 33 && from <= bytes.size(); ++from) {
      const auto start = bytes.begin() + static_cast<std::ptrdiff_t>(from);
      ASSERT_NO_FATAL_FAILURE(
          expectCount(bytes.data() + from, bytes.size() - from,
                      static_cast<int32_t>(std::count(start, bytes.end(), '\r'))));
    }
  }
}

}  // namespace
