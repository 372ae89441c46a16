#include "common/processor.h"

namespace common {

bool HasAvx2() {
#if defined(SEGMIT_LOWFOLD_AVX2_KERNELS)
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return has;
#else
  return false;
#endif
}

}  // namespace common
