// The splitter's main routine.
#pragma once

[[noreturn]] void RunSegmit();
