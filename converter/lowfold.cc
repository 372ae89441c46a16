#include "converter/lowfold.h"

#include "common/program_end.h"

void RunLowfold() { EndProgram(); }
