// The one choice of instruction set: the vector kernels built for AVX2 (in
// the *_avx2.cc files) run only where the processor has it; everything
// else is built for the x86-64 baseline, SSE2.
#pragma once

namespace common {

// True when the processor runs the AVX2 kernels (AVX2 and POPCNT). Asked
// of the processor once; a load and a test afterwards.
bool HasAvx2();

}  // namespace common
