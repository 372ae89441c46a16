#include "bench/jobs.h"

#include <cstdio>
#include <utility>

#include "bench/files.h"

namespace bench {
namespace {

constexpr int64_t kViewerLineLimit = 32766;

// What lowfold writes for a byte of 80h or above.
char FoldedByte(int byte) {
  if ((byte >= 0xB0 && byte <= 0xB3) || byte == 0xBA || (byte >= 0xDB && byte <= 0xDE)) return '|';
  if (byte == 0xC4) return '-';
  if (byte == 0xCD || byte == 0xF0) return '=';
  return '+';
}

struct PartPlan {
  int64_t parts = 0;
  int64_t perPart = 0;
};

// segmit's rule: N parts share total/N lines, the last takes the rest; the
// automatic plan takes ceil(total/32766) parts, one more while the last
// would still exceed the viewer's limit.
PartPlan PlanParts(int64_t lines, int64_t asked) {
  if (asked != 1) return {asked, lines / asked};
  int64_t parts = (lines + kViewerLineLimit - 1) / kViewerLineLimit;
  while (lines - (parts - 1) * (lines / parts) > kViewerLineLimit) ++parts;
  return {parts, lines / parts};
}

std::string Quote(const std::string& text) {
  return "'" + text + "'";
}

// A command with no redirections, environment or terminal.
Command Plain(std::vector<std::string> argv) {
  return {std::move(argv), "", "", {}, false};
}

Command Shell(const std::string& script) {
  return Plain({"/bin/sh", "-c", script});
}

// The program under `script` in a pseudo-terminal of 80 x 25, the harness
// playing the terminal; `redirect` sends standard output to /dev/null
// instead, the same run without the display.
Command UnderScript(const std::string& program, bool redirect) {
  std::string line = "stty rows 25 cols 80; exec " + program + (redirect ? " >/dev/null" : "");
  return {{"script", "-qec", line, "/dev/null"}, "", "", {"SHELL=/bin/sh"}, true};
}

Command SplitReference(int64_t perPart) {
  return Plain({"split", "-a", "4", "-l", std::to_string(perPart), kTextName});
}

void AddSplitJobs(std::vector<Job>& jobs, const Input& text, bool largest) {
  for (int64_t asked : {2, 16, 1}) {
    PartPlan plan = PlanParts(text.lines, asked);
    Job job;
    job.what = asked == 1 ? "split automatic" : "split into " + std::to_string(asked);
    job.program = "segmit";
    job.input = &text;
    job.linkName = kTextName;
    job.ours = Plain({SEGMIT_PATH, kTextName, std::to_string(asked)});
    if (asked == 1) {
      job.peerName = "wc -l + split -l 32766";
      job.peer = Shell("n=$(wc -l < big.txt); split -l 32766 big.txt");
    } else {
      job.peerName = "wc -l + split -l n/" + std::to_string(asked);
      job.peer =
          Shell("n=$(wc -l < big.txt); split -l $((n/" + std::to_string(asked) + ")) big.txt");
    }
    job.reference = SplitReference(plan.perPart);
    job.floorName = "count, pread, look, write " + std::to_string(plan.parts);
    job.floor = Plain({FLOOR_SPLIT_PATH, kTextName, std::to_string(plan.parts), "BIG"});
    job.check = Check::kParts;
    job.parts = plan.parts;
    job.bar = largest ? (asked == 1 ? 0.8 : 0.75) : 0;
    job.floorBar = largest ? 1.25 : 0;
    jobs.push_back(job);
  }
}

// `what` names the input; `bar` is against wc -l on the largest input.
void AddCountJobs(std::vector<Job>& jobs, const Input& lfOnly, const char* what, double bar,
                  bool withPlainLoop) {
  const Command peers[] = {Plain({"wc", "-l", kTextName}), Plain({READ_MEMCHR_PATH, kTextName})};
  const char* peerNames[] = {"wc -l", "read 8192 + memchr"};
  for (int i = 0; i < (withPlainLoop ? 2 : 1); ++i) {
    Job job;
    job.what = what;
    job.peerName = peerNames[i];
    job.program = "segmit";
    job.input = &lfOnly;
    job.linkName = kTextName;
    job.ours = Plain({SEGMIT_PATH, kTextName, "16"});
    job.ours.quietErrors = true;
    job.peer = peers[i];
    if (i == 0) {
      job.floorName = "read 256 KiB + AVX2 count";
      job.floor = Plain({FLOOR_COUNT_PATH, kTextName});
      job.bar = bar;
      job.floorBar = bar > 0 ? 1.05 : 0;
    }
    job.check = Check::kNothingWritten;
    job.ourExit = 1;
    jobs.push_back(job);
  }
}

Job MakeFoldJob(const Input& input, const std::string& table, double bar, double floorBar,
                const char* what) {
  Job job;
  job.what = what;
  job.peerName = "tr";
  job.program = "lowfold";
  job.input = &input;
  job.linkName = kFoldName;
  job.ours = Plain({LOWFOLD_PATH, kFoldName});
  job.peer = Tr(table);
  job.reference = Tr(table);
  job.floorName = "read 256 KiB + AVX2 fold + write";
  job.floor = Plain({FLOOR_FOLD_PATH, kFoldName, kFoldOutput});
  job.check = Check::kFold;
  job.bar = bar;
  job.floorBar = floorBar;
  return job;
}

Job MakeTerminalJob(const Input& text) {
  const std::string program = Quote(SEGMIT_PATH) + " big.txt 16";
  Job job;
  job.what = "split into 16, live display";
  job.peerName = "the same, output redirected";
  job.program = "segmit";
  job.input = &text;
  job.linkName = kTextName;
  job.ours = UnderScript(program, false);
  job.peer = UnderScript(program, true);
  job.reference = SplitReference(text.lines / 16);
  job.check = Check::kParts;
  job.parts = 16;
  job.bar = 1.10;
  job.countsForMemory = false;  // the peak is of script's whole tree
  return job;
}

constexpr int64_t kCrowd = 100'000;

// A job again, run in a folder of kCrowd other files against itself in an
// empty one: what the folder's size costs.
Job Crowded(const Job& job) {
  Job crowded = job;
  crowded.what = job.what + ", among 100,000 files";
  crowded.peerName = "the same, empty folder";
  crowded.peer = job.ours;
  crowded.floorName.clear();
  crowded.floor = Command();
  crowded.crowd = kCrowd;
  crowded.bar = 1.3;
  crowded.floorBar = 0;
  crowded.countsForMemory = false;
  return crowded;
}

void AddCrowdedJobs(std::vector<Job>& jobs, const Input& text, const Job& fold) {
  std::vector<Job> splits;
  AddSplitJobs(splits, text, false);
  for (const Job& split : splits)
    if (split.parts == 16 || split.what == "split automatic") jobs.push_back(Crowded(split));
  jobs.push_back(Crowded(fold));
}

constexpr int kBatchFiles = 300;

// lowfold started once for each of many small files, as find -exec starts
// it, against tr started so: the cost of a start, which the static program
// keeps low (no libraries to load and relocate). The bar is the static
// program's, the one the tarballs hold; without one the row shows the
// build's own.
Job MakeBatchJob(const Input& small, const std::string& table, const std::string& staticLowfold) {
  const bool isStatic = !staticLowfold.empty();
  Job job = MakeFoldJob(small, table, isStatic ? 1.15 : 0, 0, "");
  job.what = std::string("fold 300 small files, ") + (isStatic ? "static" : "dynamic");
  job.floorName.clear();
  job.floor = Command();
  job.ours = Plain({isStatic ? staticLowfold : LOWFOLD_PATH, std::string("{}") + kBatchInputEnd});
  job.peer = Tr(table);
  job.peer.stdinName = std::string("{}") + kBatchInputEnd;
  job.peer.stdoutName = "{}.TR";
  job.check = Check::kBatchFold;
  job.countsForMemory = false;  // a small file's peak, no tier of its own
  for (int i = 1; i <= kBatchFiles; ++i) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "%s%03d", kBatchStem, i);
    job.batch.push_back(stem);
  }
  return job;
}

}  // namespace

// In octal, so that a "-" is no range.
std::string MakeTrTable() {
  std::string table;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(FoldedByte(byte)));
    table += octal;
  }
  return table;
}

Command Tr(const std::string& table) {
  return {{"tr", "\\200-\\377", table}, kFoldName, kTrOutput, {"LC_ALL=C"}, false};
}

std::vector<Job> MakeJobs(const Inputs& inputs, const std::string& table,
                          const std::string& staticLowfold) {
  std::vector<Job> jobs;
  const std::vector<Input>& text = inputs.text;
  for (size_t i = 0; i < text.size(); ++i) AddSplitJobs(jobs, text[i], i + 1 == text.size());
  for (size_t i = 0; i < inputs.lfOnly.size(); ++i) {
    const bool largest = i + 1 == inputs.lfOnly.size();
    AddCountJobs(jobs, inputs.lfOnly[i], "count only (LF only)", largest ? 0.9 : 0, true);
  }
  AddCountJobs(jobs, inputs.smallWrites, "count, written 4 KiB a time", 1.0, false);
  for (size_t i = 0; i < inputs.fold.size(); ++i) {
    const bool largest = i + 1 == inputs.fold.size();
    jobs.push_back(
        MakeFoldJob(inputs.fold[i], table, largest ? 0.35 : 0, largest ? 1.3 : 0, "fold"));
  }
  // The largest input for lowfold too, for its peak memory (plain text:
  // tr's fold changes nothing there).
  jobs.push_back(MakeFoldJob(text.back(), table, 0, 0, "fold (plain text)"));
  jobs.push_back(MakeBatchJob(inputs.small, table, staticLowfold));
  jobs.push_back(MakeTerminalJob(text.back()));
  AddCrowdedJobs(jobs, text.back(), MakeFoldJob(inputs.fold.back(), table, 0, 0, "fold"));
  return jobs;
}

}  // namespace bench
