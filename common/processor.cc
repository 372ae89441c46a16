#include "common/processor.h"

#if defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
#include <cpuid.h>
#endif

namespace common {

namespace {

#if defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
// Asked of the processor directly, in the three questions the kernels
// need, and only when a kernel first asks: __builtin_cpu_supports would
// link in the compiler's start-up probe of every feature, which in a
// virtual machine (where each question traps) costs a start of the
// program a good part of its time on a small file.
bool AskProcessor() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  const unsigned needed = bit_OSXSAVE | bit_AVX | bit_POPCNT;
  if ((c & needed) != needed) return false;
  // The system must save the vector registers' upper halves (XCR0's SSE
  // and AVX state bits), or the instructions fault.
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 0x6) != 0x6) return false;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  return (b & bit_AVX2) != 0;
}
#endif

}  // namespace

bool HasAvx2() {
#if defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
  static const bool has = AskProcessor();
  return has;
#else
  return false;
#endif
}

}  // namespace common
