/*
 * Turns the measured runs of each job into printed medians, ratios and verdicts. PrintTable
 * reduces a row's runs through Median and MostMemory, lets Verdict judge each ratio, then goes
 * over the same rows again for the memory lines and the live display. Nothing is kept between
 * calls, and the rows are only read. PrintFailures stands apart: it prints the failure texts that
 * the table shortens to FAILED, and its result tells the caller whether there were none.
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

// Takes the runs by value because sorting reorders them, while PrintTable still needs the first
// run at the front of the row. An even count averages the middle two, so 1.0, 1.2, 1.4 and 3.0 s
// give 1.3 s; no runs give 0, which PrintRow takes as nothing to divide by.
double Median(std::vector<Measure> runs) {
  if (runs.empty()) return 0;
  std::sort(runs.begin(), runs.end(),
            [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
  size_t middle = runs.size() / 2;
  return runs.size() % 2 == 1 ? runs[middle].seconds
                              : (runs[middle - 1].seconds + runs[middle].seconds) / 2;
}

long MostMemory(const std::vector<Measure>& runs) {
  long most = 0;
  for (const Measure& m : runs) most = std::max(most, m.peakKib);
  return most;
}

// A bar of 0 means none is set and leaves the verdict empty. Meeting the bar exactly passes.
std::string Verdict(double ratio, double bar) {
  if (bar == 0) return "";
  return ratio <= bar ? "ok" : "MISSED";
}

// Our row with both ratios, then the floor's row under it.
void PrintRow(const Row& row) {
  const Job& job = *row.job;
  const double ours = Median(row.ours), peer = Median(row.peer), floor = Median(row.floor);
  const double toPeer = peer > 0 ? ours / peer : 0;
  const double toFloor = floor > 0 ? ours / floor : 0;
  char bars[32] = "";
  if (job.bar > 0) std::snprintf(bars, sizeof bars, "<=%.2f", job.bar);
  if (job.floorBar > 0)
    std::snprintf(bars + std::strlen(bars), sizeof bars - std::strlen(bars), " <=%.2f",
                  job.floorBar);
  std::string verdict = Verdict(toPeer, job.bar);
  const std::string floorVerdict = Verdict(toFloor, job.floorBar);
  // The space goes in only when both bars gave a verdict, as in "ok MISSED".
  if (!floorVerdict.empty()) verdict += (verdict.empty() ? "" : " ") + floorVerdict;
  if (!row.failure.empty()) verdict = "FAILED";
  char floorRatio[16] = "     -";
  if (floor > 0) std::snprintf(floorRatio, sizeof floorRatio, "%6.2f", toFloor);
  std::printf("%-30s %-30s %5.0f %7.3f %7.3f %6.2f %s %7.1f  %-12s %s\n", job.what.c_str(),
              job.peerName.c_str(), static_cast<double>(job.input->bytes) / 1e6, ours, peer, toPeer,
              floorRatio, static_cast<double>(MostMemory(row.ours)) / 1024, bars, verdict.c_str());
  if (floor > 0)
    std::printf("  %-28s %-30s %5s %7.3f %7s %6s %6s %7.1f\n", "floor", job.floorName.c_str(), "",
                floor, "", "", "", static_cast<double>(MostMemory(row.floor)) / 1024);
}

// One line per program: its peak at the smallest and the largest size
// tier must match within 1 MiB and stay under 16 MiB.
void PrintMemoryLines(const std::vector<Row>& rows) {
  std::map<std::string, std::map<int64_t, long>> peaks;  // program, tier: KiB
  for (const Row& row : rows) {
    // Rows without runs would enter a false peak of 0. Jobs that share a program and a tier are
    // folded into one entry, which keeps their highest peak.
    if (!row.job->countsForMemory || row.ours.empty()) continue;
    long& peak = peaks[row.job->program][row.job->input->nominal];
    peak = std::max(peak, MostMemory(row.ours));
  }
  for (const auto& [program, tiers] : peaks) {
    // The map is sorted by tier, so its ends are the smallest and the largest input. With a single
    // tier both are the same entry and the difference is 0.
    const auto& [smallTier, small] = *tiers.begin();
    const auto& [largeTier, large] = *tiers.rbegin();
    // Peaks are in KiB: 5000 and 6024 differ by 1024 and pass, 5000 and 6025 do not.
    bool ok = std::labs(large - small) <= 1024 && std::max(small, large) < 16 * 1024;
    std::printf(
        "peak memory %-8s %4.0f MB: %6.2f MiB, %4.0f MB: %6.2f MiB, difference %.2f MiB"
        "  (bar: within 1 MiB, under 16 MiB)  %s\n",
        program.c_str(), static_cast<double>(smallTier) / 1e6, static_cast<double>(small) / 1024,
        static_cast<double>(largeTier) / 1e6, static_cast<double>(large) / 1024,
        static_cast<double>(std::labs(large - small)) / 1024, ok ? "ok" : "MISSED");
  }
}

}  // namespace

void PrintTable(const std::vector<Row>& rows, const Sizes& sizes) {
  std::printf("medians of %d rounds (%d for 10 MB), ours, the peer and the floor in turn\n",
              sizes.rounds, sizes.smallRounds);
  std::printf("\n%-30s %-30s %5s %7s %7s %6s %6s %7s  %-12s %s\n", "job", "peer", "MB", "ours s",
              "peer s", "x peer", "xfloor", "peakMiB", "bars", "verdict");
  for (const Row& row : rows) PrintRow(row);
  std::printf("\n");
  PrintMemoryLines(rows);
  for (const Row& row : rows) {
    if (!row.job->ours.playTerminal || row.ours.empty()) continue;
    std::printf("live display: %lld bytes reached the terminal in the first run\n",
                static_cast<long long>(row.ours.front().shownBytes));
  }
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
