/*
 * Prepares the program's start, then hands control to RunSegmit, which ends the run.
 */
#include "common/program_start.h"
#include "splitter/segmit.h"

int main(int argc, char** argv) {
  common::StartProgram("SEGMIT  ", argc, argv);
  common::RunMainRoutine(splitter::RunSegmit);
}
