#include "platform/draw_pacing.h"

#include <chrono>

namespace platform {
namespace {

constexpr int64_t kBatchCalls = 64;

}  // namespace

int64_t SteadyMicroseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t StartPacing(DrawPacing& pacing, int64_t now) {
  pacing.nextDraw = 0;
  pacing.lastLook = now - kDrawIntervalUs;
  pacing.callsPerLook = 1;
  return 1;
}

bool DrawDue(DrawPacing& pacing, int64_t now, int64_t& callsUntilLook) {
  // When 64 calls take less than a millisecond, only every 64th looks at the
  // clock; slower callers look every time, so a change after a quiet spell
  // shows at once.
  const int64_t elapsed = now - pacing.lastLook;
  callsUntilLook = elapsed * kBatchCalls < pacing.callsPerLook * 1000 ? kBatchCalls : 1;
  pacing.callsPerLook = callsUntilLook;
  pacing.lastLook = now;
  return now >= pacing.nextDraw;
}

void NoteDraw(DrawPacing& pacing, int64_t now, bool drew) {
  pacing.nextDraw = now + (drew ? kDrawIntervalUs : kIdleLookUs);
}

}  // namespace platform
