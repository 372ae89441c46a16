/*
 * Measures one job by running its programs in turn and collecting a Measure per run in a Row.
 * RunJob prepares the folders and the reference output, then calls RunTurn for each side of each
 * round; the first non-empty problem becomes row.failure and ends both loops.
 */
#include "bench/rounds.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "bench/check_outputs.h"
#include "bench/files.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

enum class Side { kOurs, kPeer, kFloor };

std::string MakeRunFolder(const std::string& jobFolder, const char* name, const Job& job,
                          int64_t crowd = 0) {
  std::string folder = jobFolder + "/" + name;
  fs::create_directories(folder);
  // A hard link gives each folder the input under the job's own name without copying the data; it
  // needs the folder and the input on the same file system.
  fs::create_hard_link(job.input->path, folder + "/" + job.linkName);
  for (const std::string& stem : job.batch)
    fs::create_hard_link(job.input->path, folder + "/" + stem + kBatchInputEnd);
  if (!CrowdFolder(folder, crowd)) throw std::runtime_error("cannot crowd " + folder);
  SyncFolder(folder);
  return folder;
}

// Runs one round's turn and checks it; empty when all is well.
std::string RunTurn(const Job& job, Side side, const std::string& folder,
                    const std::string& reference, Row& row) {
  const Command& command = side == Side::kOurs   ? job.ours
                           : side == Side::kPeer ? job.peer
                                                 : job.floor;
  // Stored before any check, so a run that fails still leaves its measurement in the row.
  Measure m = job.batch.empty() ? RunChild(command, folder) : RunBatch(command, job.batch, folder);
  (side == Side::kOurs ? row.ours : side == Side::kPeer ? row.peer : row.floor).push_back(m);
  std::string problem;
  // Asked before the exit code, so a run cut short by a stop is reported as stopped and not as a
  // failing program.
  if (StopRequested()) {
    problem = "stopped";
  } else if (m.exitCode != (side == Side::kOurs ? job.ourExit : 0)) {
    const std::string& who = side == Side::kOurs   ? job.program
                             : side == Side::kPeer ? job.peerName
                                                   : job.floorName;
    problem = who + " ended with " + std::to_string(m.exitCode);
  } else if (side == Side::kOurs) {
    problem = CheckOurOutputs(job, folder, reference);
  }
  // Comes after the check, which needs the outputs still in place.
  RemoveOutputs(folder, job.linkName);
  return problem;
}

}  // namespace

Row RunJob(const Job& job, int rounds, const std::string& jobFolder) {
  Row row;
  // The row keeps only a pointer, so the job must outlive it.
  row.job = &job;
  std::fprintf(stderr, "  %s vs %s, %.0f MB\n", job.what.c_str(), job.peerName.c_str(),
               static_cast<double>(job.input->bytes) / 1e6);
  std::vector<std::pair<Side, std::string>> sides = {
      {Side::kOurs, MakeRunFolder(jobFolder, "ours", job, job.crowd)},
      {Side::kPeer, MakeRunFolder(jobFolder, "peer", job)}};
  // Without a floor command row.floor stays empty, and the table shows a dash for its ratio.
  if (!job.floor.argv.empty())
    sides.push_back({Side::kFloor, MakeRunFolder(jobFolder, "floor", job)});
  std::string reference = MakeRunFolder(jobFolder, "reference", job);
  if (!job.reference.argv.empty()) {
    Measure m = RunChild(job.reference, reference);
    if (m.exitCode != 0) row.failure = "the reference run ended with " + std::to_string(m.exitCode);
    SyncFolder(reference);
  }
  // Who goes first changes every round, so nobody always meets a warmer cache.
  for (int round = 0; round < rounds && row.failure.empty(); ++round) {
    for (size_t turn = 0; turn < sides.size() && row.failure.empty(); ++turn) {
      // With three sides, round 0 runs ours, peer, floor; round 1 starts at index 1 and runs peer,
      // floor, ours.
      const auto& [side, folder] = sides[(static_cast<size_t>(round) + turn) % sides.size()];
      row.failure = RunTurn(job, side, folder, reference, row);
    }
  }
  std::error_code ignored;
  // The error code form does not throw, so a failed removal cannot lose the measurements.
  fs::remove_all(jobFolder, ignored);
  return row;
}

}  // namespace bench
