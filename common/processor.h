// The one choice of instruction set: the vector kernels built for AVX2 (in
// the *_avx2.cc files) run only where the processor has it; everything
// else is built for the target's baseline (SSE2 on x86-64, the plain loops
// elsewhere). The build defines SEGMIT_LOWFOLD_AVX2_KERNELS where it builds
// those kernels, and the sources ask nothing else.
#pragma once

namespace common {

// True when the processor runs the AVX2 kernels (AVX2 and POPCNT). Asked
// of the processor once; a load and a test afterwards.
bool HasAvx2();

}  // namespace common
