#include "common/program_end.h"
#include "converter/lowfold.h"

int main(int argc, char** argv) {
  StartProgram("LOWFOLD ", argc, argv);
  RunMainRoutine(RunLowfold);
}
