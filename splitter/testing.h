// The splitter's seam for the tests: state a test puts back between cases.
// Only tests/ include this header; screen_writer.cc defines it beside the
// state it forgets.
#pragma once

namespace splitter {

// Forgets the display detection, as at program start.
void ResetDisplayDetection();

}  // namespace splitter
