// The benchmark's table: a row a job with the medians, both ratios, our
// peak memory, the bars and the verdict, the floor's row under it; then the
// peak memory lines, what the live display sent, and what the bars and a
// missed one mean.
#pragma once

#include <vector>

#include "bench/inputs.h"
#include "bench/rounds.h"

namespace bench {

void PrintTable(const std::vector<Row>& rows, const Sizes& sizes, bool quick);

// A line for each row that failed; false when there was one.
bool PrintFailures(const std::vector<Row>& rows);

}  // namespace bench
