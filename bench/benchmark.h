// The whole benchmark: makes the inputs in `folder`, runs every job, prints
// the table and the cut-short checks. 0 when every output was right (a
// missed bar is a measurement, not a failure), 1 otherwise or when stopped.
#pragma once

#include <string>

namespace bench {

// `staticLowfold`: lowfold linked statically, for the batch (empty: none).
int RunBenchmark(const std::string& folder, bool quick, const std::string& staticLowfold);

}  // namespace bench
