#include "common/program_end.h"
#include "splitter/segmit.h"

int main(int argc, char** argv) {
  StartProgram("SEGMIT  ", argc, argv);
  RunMainRoutine(RunSegmit);
}
