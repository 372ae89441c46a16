// Runs one job's rounds: ours, the peer and the floor in turn, each in a
// folder of its own holding a link to the same input, our outputs checked
// after every run.
#pragma once

#include <string>
#include <vector>

#include "bench/child.h"
#include "bench/jobs.h"

namespace bench {

struct Row {
  const Job* job = nullptr;
  std::vector<Measure> ours, peer, floor;
  std::string failure;  // empty when every run ended well and our outputs were right
};

// Runs `rounds` rounds of the job below `jobFolder`, which it removes at the
// end; stops at the first failure.
Row RunJob(const Job& job, int rounds, const std::string& jobFolder);

}  // namespace bench
