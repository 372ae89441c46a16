#include "splitter/segmit.h"

#include "common/program_end.h"

void RunSegmit() { EndProgram(); }
