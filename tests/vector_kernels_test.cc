// The line scans' and the carriage-return count's AVX2 kernels and SSE2
// baselines against plain references and against each other, at every
// alignment; the AVX2 side only where the processor has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/line_scan.h"
#include "common/processor.h"
#include "splitter/segmit.h"

namespace {

// Bytes that the scans must tell apart, among plain ones.
std::string MixedBytes(std::mt19937& random, size_t size) {
  static const char kSpecial[] = {'\r', '\n', '\0', '\x1a', '\x8d', '\x0c'};
  std::string bytes;
  while (bytes.size() < size) {
    const unsigned pick = random() % 100;
    if (pick < 60) {
      bytes += std::string(random() % 90, static_cast<char>('a' + random() % 26)) + "\r\n";
    } else if (pick < 97) {
      bytes += "x\r\n";
    } else {
      bytes += kSpecial[random() % sizeof kSpecial];
    }
  }
  bytes.resize(size);
  return bytes;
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
        for (size_t longest : {size_t{20}, size_t{32767}}) {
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
      std::string bytes(80, '\x8d');
      bytes[at] = stop;
      const char* end = bytes.data() + bytes.size();
      EXPECT_EQ(common::FindRunStop(bytes.data(), end) - bytes.data(), static_cast<long>(at));
      EXPECT_EQ(common::FindRunStopBaseline(bytes.data(), end) - bytes.data(),
                static_cast<long>(at));
    }
  }
}

TEST(VectorCounts, Avx2AndBaselineCountEveryCarriageReturn) {
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    const std::string bytes = MixedBytes(random, random() % 20000);
    int32_t expected = 0;
    for (char c : bytes) expected += c == '\r';
    for (size_t from = 0; from < 33 && from <= bytes.size(); ++from) {
      const int32_t skipped =
          static_cast<int32_t>(std::count(bytes.begin(), bytes.begin() + from, '\r'));
      const char* p = bytes.data() + from;
      const size_t size = bytes.size() - from;
      ASSERT_EQ(splitter::CountCarriageReturnsBaseline(p, size), expected - skipped) << round;
      if (common::HasAvx2()) {
        ASSERT_EQ(splitter::CountCarriageReturnsAvx2(p, size), expected - skipped) << round;
      }
    }
  }
}

}  // namespace
