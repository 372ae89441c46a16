/*
 * Hands the command line to the runtime, which then runs RunSegmit.
 */
#include "common/program_end.h"
#include "splitter/segmit.h"

int main(int argc, char** argv) {
  common::StartProgram("SEGMIT  ", argc, argv);
  common::RunMainRoutine(splitter::RunSegmit);
}
