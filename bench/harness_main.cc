// The one benchmark of segmit and lowfold against the standard tools.
//
// It generates its inputs, runs our program and the peer (as whole
// processes, alternately, on the same files, in the same run), takes
// medians, checks every byte of our output against the standard tools'
// output, measures each child's peak resident memory and prints one table
// with the bar of each job. The last rows run our program in a folder of
// 100,000 other files against the same run in an empty folder.
//
// Usage: bench_harness [--quick] [--dir FOLDER] [--static-lowfold PROGRAM]
//   --quick   small files and few rounds (well under a minute)
//   --dir     an empty folder for the generated files (default: a new one
//             under $TMPDIR or /tmp); whatever is made in it is removed.
//   --static-lowfold
//             lowfold linked statically, which the batch of small files
//             runs and its bar is set for (default: this build's lowfold,
//             no bar)
//
// A bar is the goal ratio of a job; a row over it says MISSED. Exit code 0
// even when a bar is missed (this is a measurement, and at --quick sizes
// start-up and noise may miss a bar the full sizes meet); 1 when an output
// differs from the peer's, a program fails or the run is stopped.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "bench/benchmark.h"
#include "bench/child.h"
#include "bench/files.h"

int main(int argc, char** argv) {
  bool quick = false;
  std::string folder, staticLowfold;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--dir" && i + 1 < argc) {
      folder = argv[++i];
    } else if (arg == "--static-lowfold" && i + 1 < argc) {
      staticLowfold = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: bench_harness [--quick] [--dir FOLDER] [--static-lowfold PROGRAM]\n");
      return 2;
    }
  }
  bool madeHere = false;
  if (!bench::PrepareFolder(folder, madeHere)) {
    std::fprintf(stderr, "no folder for the generated files\n");
    return 1;
  }
  bench::CatchStops();
  int result = 1;
  try {
    result = bench::RunBenchmark(folder, quick, staticLowfold);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
  }
  bench::CleanFolder(folder, madeHere);
  return result;
}
