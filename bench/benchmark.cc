/*
 * Drives a run in a fixed order: input files, jobs built from them, measured rows, then the table
 * and the checks. A stop request ends the job loop early, yet the rows gathered so far are still
 * printed and the result becomes 1.
 */
#include "bench/benchmark.h"

#include <cstdio>
#include <vector>

#include "bench/child.h"
#include "bench/cut_check.h"
#include "bench/inputs.h"
#include "bench/jobs.h"
#include "bench/report.h"
#include "bench/rounds.h"

namespace bench {

int RunBenchmark(const std::string& folder, bool quick, const std::string& staticLowfold) {
  const Sizes sizes = ChooseSizes(quick);
  Inputs inputs;
  std::fprintf(stderr, "generating inputs\n");
  if (!GenerateInputs(folder, sizes, inputs)) {
    std::fprintf(stderr, "cannot write the input files\n");
    return 1;
  }
  const std::string table = MakeTrTable();
  const std::vector<Job> jobs = MakeJobs(inputs, table, staticLowfold);
  std::vector<Row> rows;
  std::fprintf(stderr, "running (%d rounds, %d for 10 MB files)\n", sizes.rounds,
               sizes.smallRounds);
  for (size_t i = 0; i < jobs.size() && !StopRequested(); ++i) {
    // The limit is inclusive: a nominal size of exactly 10'000'000 still gets smallRounds.
    int rounds = jobs[i].input->nominal <= 10'000'000 ? sizes.smallRounds : sizes.rounds;
    rows.push_back(RunJob(jobs[i], rounds, folder + "/job" + std::to_string(i)));
  }
  PrintTable(rows, sizes, quick);
  int result = StopRequested() ? 1 : 0;
  if (!StopRequested() && !PrintCutChecks(inputs.text.back(), inputs.fold.back(), table, folder))
    result = 1;
  // Called whatever result already holds, so failures are listed after a stop too.
  if (!PrintFailures(rows)) result = 1;
  return result;
}

}  // namespace bench
