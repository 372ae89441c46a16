/*
 * Starts the program under its name, then runs the converter's routine.
 */
#include "common/program_start.h"
#include "converter/lowfold.h"

int main(int argc, char** argv) {
  common::StartProgram("LOWFOLD ", argc, argv);
  common::RunMainRoutine(converter::RunLowfold);
}
