// Checks what our program wrote in a run against the reference run's files,
// byte for byte.
#pragma once

#include <string>

#include "bench/jobs.h"

namespace bench {

// Empty when the outputs in the folder `ours` are right for the job, else
// what is wrong; `reference` is the folder of the job's reference run.
std::string CheckOurOutputs(const Job& job, const std::string& ours, const std::string& reference);

}  // namespace bench
