/*
 * Sets up the program, then hands control to the converter for good.
 */
#include "common/program_end.h"
#include "converter/lowfold.h"

int main(int argc, char** argv) {
  common::StartProgram("LOWFOLD ", argc, argv);
  common::RunMainRoutine(converter::RunLowfold);
}
