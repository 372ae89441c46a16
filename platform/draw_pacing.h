// When a mirror looks at the screen and draws it, and when redirected
// console text is written out: at most every 30 ms or so, and for a caller
// that calls very often, looking at the clock only every so many calls, so
// that a once-a-line call stays a countdown.
#pragma once

#include <cstdint>

namespace platform {

constexpr int64_t kDrawIntervalUs = 30000;
constexpr int64_t kIdleLookUs = 1000;              // after a look that found nothing to draw
constexpr int64_t kClosedSkip = int64_t{1} << 62;  // calls until a look, with no mirror open

// The clock the pacing runs on, in microseconds.
int64_t SteadyMicroseconds();

struct DrawPacing {
  int64_t nextDraw = 0;
  int64_t lastLook = 0;
  int64_t callsPerLook = 1;
};

// A fresh start, as if the last look was long ago: the first calls are taken
// as slow ones. Returns the calls until the first look.
int64_t StartPacing(DrawPacing& pacing, int64_t now);

// At a look at `now`: sets the calls until the next look, and tells whether
// a draw is due.
bool DrawDue(DrawPacing& pacing, int64_t now, int64_t& callsUntilLook);

// After a draw (or a look that found nothing to draw): when the next may be.
void NoteDraw(DrawPacing& pacing, int64_t now, bool drew);

}  // namespace platform
