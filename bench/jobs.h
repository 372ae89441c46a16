// The benchmark's jobs: what our program does, the standard tool it is
// measured against (its peer), the floor program for the same bytes, the
// untimed reference run its output is checked against, and the bars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/child.h"
#include "bench/inputs.h"

namespace bench {

// The inputs' names in each run's folder, and the outputs checked by name.
constexpr const char* kTextName = "big.txt";
constexpr const char* kFoldName = "BENCH.DOC";
constexpr const char* kFoldOutput = "BENCH.TXT";
constexpr const char* kTrOutput = "TR.OUT";

enum class Check { kParts, kFold, kBatchFold, kNothingWritten };

struct Job {
  std::string what;
  std::string peerName;
  std::string floorName;  // empty: no floor for this job
  std::string program;    // whose peak memory the row shows
  const Input* input = nullptr;
  std::string linkName;  // the input's name in each run's folder
  Command ours, peer;
  Command floor;      // the least a program can do for the same bytes, from bench/
  Command reference;  // run once, untimed, for the identity check; empty argv: none
  Check check = Check::kNothingWritten;
  int ourExit = 0;  // the count-only runs end in the "is empty!" refusal
  int64_t parts = 0;
  double bar = 0;       // largest ratio to the peer that passes; 0: no bar on this row
  double floorBar = 0;  // the same against the floor
  bool countsForMemory = true;
  // Files of other names (kCrowdPrefix...) beside the input in the folder
  // our runs use; their peer is then the same run in an empty folder.
  int64_t crowd = 0;
  // The stems of a batch's inputs (kBatchStem...), each a link to the
  // input: ours and the peer run once for each, "{}" in their commands
  // standing for it. Empty: one run a turn.
  std::vector<std::string> batch;
};

// tr's second set for lowfold's fold, from the rule itself (not from our
// table, so tr is a real witness).
std::string MakeTrTable();

// tr folding kFoldName into kTrOutput with `table`.
Command Tr(const std::string& table);

// Every job, in the table's order; they point into `inputs`. The batch runs
// `staticLowfold`, lowfold linked statically, where the caller built one
// (empty: the build's own).
std::vector<Job> MakeJobs(const Inputs& inputs, const std::string& table,
                          const std::string& staticLowfold);

}  // namespace bench
