/*
 * Turns the measured rows into printed text and judges them against their bars. PrintTable prints
 * each row's medians and ratios, then pools the peaks per program for the memory lines, and
 * gathers from both whether a bar was missed, which decides how much of the closing note appears.
 * A row with a failure shows FAILED there instead of its verdicts, and PrintFailures gives the
 * details and the result for the caller.
 */
#include "bench/report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace bench {
namespace {

// Taken by value because sorting reorders the runs, while PrintTable still needs row.ours in the
// order they ran. No runs give 0, which PrintRow treats as not measured.
double Median(std::vector<Measure> runs) {
  if (runs.empty()) return 0;
  std::sort(runs.begin(), runs.end(),
            [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
  // With 5 runs this is index 2, the third fastest. With 4 runs of 1.0, 1.2, 1.4 and 9.0 s it is 2
  // as well, and the result is (1.2 + 1.4) / 2 = 1.3 s.
  size_t middle = runs.size() / 2;
  return runs.size() % 2 == 1 ? runs[middle].seconds
                              : (runs[middle - 1].seconds + runs[middle].seconds) / 2;
}

long MostMemory(const std::vector<Measure>& runs) {
  long most = 0;
  for (const Measure& m : runs) most = std::max(most, m.peakKib);
  return most;
}

// An empty verdict means the row has no such bar; a ratio equal to the bar still passes.
std::string Verdict(double ratio, double bar) {
  if (bar == 0) return "";
  return ratio <= bar ? "ok" : "MISSED";
}

// Our row with both ratios, then the floor's row under it. True when the
// row missed a bar.
bool PrintRow(const Row& row) {
  const Job& job = *row.job;
  const double ours = Median(row.ours), peer = Median(row.peer), floor = Median(row.floor);
  const double toPeer = peer > 0 ? ours / peer : 0;
  const double toFloor = floor > 0 ? ours / floor : 0;
  char bars[32] = "";
  if (job.bar > 0) std::snprintf(bars, sizeof bars, "<=%.2f", job.bar);
  // Appended at the current end of the text, so it also works when there is no peer bar and the
  // buffer is still empty.
  if (job.floorBar > 0)
    std::snprintf(bars + std::strlen(bars), sizeof bars - std::strlen(bars), " <=%.2f",
                  job.floorBar);
  std::string verdict = Verdict(toPeer, job.bar);
  const std::string floorVerdict = Verdict(toFloor, job.floorBar);
  if (!floorVerdict.empty()) verdict += (verdict.empty() ? "" : " ") + floorVerdict;
  // Replaces any MISSED, so a failed row makes the search at the end return false and is not
  // counted as a missed bar.
  if (!row.failure.empty()) verdict = "FAILED";
  char floorRatio[16] = "     -";
  if (floor > 0) std::snprintf(floorRatio, sizeof floorRatio, "%6.2f", toFloor);
  std::printf("%-30s %-30s %5.0f %7.3f %7.3f %6.2f %s %7.1f  %-12s %s\n", job.what.c_str(),
              job.peerName.c_str(), static_cast<double>(job.input->bytes) / 1e6, ours, peer, toPeer,
              floorRatio, static_cast<double>(MostMemory(row.ours)) / 1024, bars, verdict.c_str());
  if (floor > 0)
    std::printf("  %-28s %-30s %5s %7.3f %7s %6s %6s %7.1f\n", "floor", job.floorName.c_str(), "",
                floor, "", "", "", static_cast<double>(MostMemory(row.floor)) / 1024);
  return verdict.find("MISSED") != std::string::npos;
}

// One line per program: its peak at the smallest and the largest size
// tier must match within 1 MiB and stay under 16 MiB. True when one
// missed.
bool PrintMemoryLines(const std::vector<Row>& rows) {
  bool missed = false;
  std::map<std::string, std::map<int64_t, long>> peaks;  // program, tier: KiB
  for (const Row& row : rows) {
    if (!row.job->countsForMemory || row.ours.empty()) continue;
    // A new entry starts at 0, so jobs that share a program and a tier end up with the largest
    // peak among them.
    long& peak = peaks[row.job->program][row.job->input->nominal];
    peak = std::max(peak, MostMemory(row.ours));
  }
  for (const auto& [program, tiers] : peaks) {
    // The map is sorted by tier, so its ends are the smallest and the largest. With a single tier
    // both are the same entry, the difference is 0 and only the upper limit can be missed.
    const auto& [smallTier, small] = *tiers.begin();
    const auto& [largeTier, large] = *tiers.rbegin();
    // In KiB: peaks of 3000 and 4024 differ by exactly 1024 and pass, 4025 would miss; a peak of
    // exactly 16384 misses too.
    bool ok = std::labs(large - small) <= 1024 && std::max(small, large) < 16 * 1024;
    std::printf(
        "peak memory %-8s %4.0f MB: %6.2f MiB, %4.0f MB: %6.2f MiB, difference %.2f MiB"
        "  (bar: within 1 MiB, under 16 MiB)  %s\n",
        program.c_str(), static_cast<double>(smallTier) / 1e6, static_cast<double>(small) / 1024,
        static_cast<double>(largeTier) / 1e6, static_cast<double>(large) / 1024,
        static_cast<double>(std::labs(large - small)) / 1024, ok ? "ok" : "MISSED");
    missed = missed || !ok;
  }
  return missed;
}

// What the bars and a miss mean, so that a MISSED row is read as what it
// is: a measurement that fell short of a goal, not a failed run.
void PrintBarsNote(bool missed, bool quick, const Sizes& sizes) {
  std::printf(
      "\nbars: the goal ratios of our time to the peer's (x peer) and to the floor's"
      "\n(xfloor), and the memory goals; ok: within the goal, MISSED: over it.\n");
  if (!missed) return;
  std::printf(
      "A MISSED row is information, not a failure: the run still exits 0; only an output that"
      "\ndiffers, a program that fails or a cut-short check that fails make it exit 1.\n");
  if (quick)
    std::printf(
        "At --quick sizes (up to %.0f MB, %d rounds) a run takes milliseconds, where process"
        "\nstart, the page cache and other load on the machine weigh more than the copy, so a"
        "\nbar may be missed here: the bars are set for the sizes of bench/run without"
        " --quick.\n",
        static_cast<double>(sizes.text.back()) / 1e6, sizes.rounds);
}

}  // namespace

void PrintTable(const std::vector<Row>& rows, const Sizes& sizes, bool quick) {
  std::printf("medians of %d rounds (%d for 10 MB), ours, the peer and the floor in turn\n",
              sizes.rounds, sizes.smallRounds);
  std::printf("\n%-30s %-30s %5s %7s %7s %6s %6s %7s  %-12s %s\n", "job", "peer", "MB", "ours s",
              "peer s", "x peer", "xfloor", "peakMiB", "bars", "verdict");
  bool missed = false;
  // The call stands first because || would skip it, and the row's output with it, once a bar had
  // been missed.
  for (const Row& row : rows) missed = PrintRow(row) || missed;
  std::printf("\n");
  missed = PrintMemoryLines(rows) || missed;
  for (const Row& row : rows) {
    if (!row.job->ours.playTerminal || row.ours.empty()) continue;
    std::printf("live display: %lld bytes reached the terminal in the first run\n",
                static_cast<long long>(row.ours.front().shownBytes));
  }
  PrintBarsNote(missed, quick, sizes);
}

bool PrintFailures(const std::vector<Row>& rows) {
  bool none = true;
  for (const Row& row : rows) {
    if (row.failure.empty()) continue;
    std::printf("FAILED: %s vs %s, %lld bytes: %s\n", row.job->what.c_str(),
                row.job->peerName.c_str(), static_cast<long long>(row.job->input->bytes),
                row.failure.c_str());
    none = false;
  }
  return none;
}

}  // namespace bench
