// Converts a generated code page 437 file of at least 200 MB with lowfold and
// with `tr` doing the same byte mapping, in the same run, and prints the
// times (wall, user, system), their ratio, each tool's peak memory and
// whether the two outputs agree byte for byte.
//
// Usage: lowfold_bench [MiB]   (default 256)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "converter/fold.h"

namespace {

constexpr int kRounds = 5;

struct Measure {
  double seconds = 0;  // wall time
  double userSeconds = 0;
  double systemSeconds = 0;
  long peakKib = 0;
  int exitCode = -1;
};

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// left + middle + right, built by appending (GCC 12 warns falsely about
// a literal + std::string under -O3).
std::string Join3(const char* left, const std::string& middle, const char* right) {
  std::string line(left);
  line += middle;
  line += right;
  return line;
}

// One line of a typical DOS document: frames of single and double lines,
// shaded bars, accented words, or plain ASCII prose.
std::string MakeLine(std::mt19937& random) {
  static const char* const kWords[] = {"menu",
                                       "caf\x82",
                                       "na\x8Fve",
                                       "\x9A"
                                       "ber",
                                       "r\x82sum\x82",
                                       "total",
                                       "price",
                                       "\x9C"
                                       "12",
                                       "se\xA4or",
                                       "line",
                                       "Stra\xE1"
                                       "e",
                                       "\xE0=\xE3r"};
  const int width = 10 + static_cast<int>(random() % 60);
  std::string words;
  while (static_cast<int>(words.size()) < width) {
    words += kWords[random() % (sizeof kWords / sizeof kWords[0])];
    words += ' ';
  }
  switch (random() % 8) {
    case 0:
      return Join3("\xC9", Repeat("\xCD", width), "\xBB");
    case 1:
      return Join3("\xBA ", words, "\xBA");
    case 2:
      return Join3("\xC8", Repeat("\xCD", width), "\xBC");
    case 3:
      return Join3("\xDA\xC4\xC4\xC2", Repeat("\xC4", width), "\xBF");
    case 4:
      return Join3("\xB3 ", words + "\xB3 " + Repeat("\xB0\xB1\xB2\xDB", width / 8), "\xDC\xDF");
    case 5:
      return "";
    default:
      return Join3("The quick brown fox jumps over the lazy dog, ", words, "and ASCII text.");
  }
}

// Writes at least `bytes` bytes of CR LF lines; returns the exact size and
// counts the bytes of 80h and above.
long long WriteSample(const std::string& path, long long bytes, long long& highBytes) {
  std::mt19937 random(437);
  std::vector<std::string> pool;
  for (int i = 0; i < 4096; ++i) pool.push_back(MakeLine(random) + "\r\n");
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return -1;
  long long written = 0;
  std::string chunk;
  while (written < bytes) {
    chunk.clear();
    while (chunk.size() < (1 << 20)) chunk += pool[random() % pool.size()];
    if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size()) break;
    for (char c : chunk) highBytes += static_cast<uint8_t>(c) >= 0x80;
    written += static_cast<long long>(chunk.size());
  }
  if (std::fclose(out) != 0) return -1;
  return written;
}

// Runs the program in `dir` with standard input and output from the files
// named (empty: /dev/null) and measures wall time and peak memory.
Measure Run(const std::vector<std::string>& argv, const std::string& dir, const std::string& in,
            const std::string& out) {
  Measure measure;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int input = open(in.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
    int output = out.empty() ? open("/dev/null", O_WRONLY)
                             : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(input, 0);
    dup2(output, 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return measure;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measure.userSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6;
  measure.systemSeconds = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  measure.peakKib = usage.ru_maxrss;
  measure.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return measure;
}

// tr's two sets, taken from the folding itself: every high byte, and what
// it folds to.
void MakeTrSets(std::string& from, std::string& to) {
  std::string high;
  for (int byte = 0x80; byte <= 0xFF; ++byte) high += static_cast<char>(byte);
  std::string folded = high;
  FoldHighChars(folded);
  // Octal on both sides, so a "-" in the folded set is no range.
  for (int i = 0; i < 128; ++i) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", 0x80 + i);
    from += octal;
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<uint8_t>(folded[i]));
    to += octal;
  }
}

bool SameContents(const std::string& a, const std::string& b) {
  FILE* fa = std::fopen(a.c_str(), "rb");
  FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa != nullptr && fb != nullptr;
  std::vector<char> bufA(1 << 20), bufB(1 << 20);
  while (same) {
    size_t na = std::fread(bufA.data(), 1, bufA.size(), fa);
    size_t nb = std::fread(bufB.data(), 1, bufB.size(), fb);
    same = na == nb && std::equal(bufA.begin(), bufA.begin() + static_cast<long>(na), bufB.begin());
    if (na == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

Measure Best(const Measure& a, const Measure& b) {
  if (a.exitCode != 0) return b;
  return b.exitCode == 0 && b.seconds < a.seconds ? b : a;
}

void PrintRow(const char* tool, const Measure& m, long long bytes) {
  std::printf("%-8s %10.3f %8.3f %8.3f %10.1f %14ld\n", tool, m.seconds, m.userSeconds,
              m.systemSeconds, bytes / m.seconds / 1e6, m.peakKib);
}

}  // namespace

int main(int argc, char** argv) {
  const long long mib = argc > 1 ? std::atoll(argv[1]) : 256;
  const char* base = std::getenv("TMPDIR");
  std::string dir = std::string(base && *base ? base : "/tmp") + "/lowfold_bench.XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string input = dir + "/BENCH.DOC";
  const std::string output = dir + "/BENCH.TXT";
  const std::string trOutput = dir + "/TR.OUT";
  long long highBytes = 0;
  const long long bytes = WriteSample(input, mib << 20, highBytes);
  int result = 0;
  if (bytes <= 0) {
    std::fprintf(stderr, "cannot write the sample file\n");
    result = 1;
  } else {
    std::string from, to;
    MakeTrSets(from, to);
    Measure lowfold, tr;
    for (int round = 0; round < kRounds; ++round) {
      // Each tool starts with no output file and no dirty pages of the other
      // tool's output still waiting to be written back.
      std::filesystem::remove(output);
      sync();
      lowfold = Best(lowfold, Run({LOWFOLD_PATH, "BENCH.DOC"}, dir, "", ""));
      std::filesystem::remove(trOutput);
      sync();
      tr = Best(tr, Run({"tr", from, to}, dir, input, trOutput));
    }
    std::printf("input: %lld bytes of code page 437 text, %.0f%% of them 80h or above\n", bytes,
                100.0 * static_cast<double>(highBytes) / static_cast<double>(bytes));
    std::printf("best of %d rounds\n\n", kRounds);
    std::printf("%-8s %10s %8s %8s %10s %14s\n", "tool", "wall s", "user s", "sys s", "MB/s",
                "peak RSS KiB");
    PrintRow("lowfold", lowfold, bytes);
    PrintRow("tr", tr, bytes);
    std::printf("\nlowfold / tr time: %.2f\n", lowfold.seconds / tr.seconds);
    const bool same = SameContents(output, trOutput);
    std::printf("outputs identical: %s\n", same ? "yes" : "NO");
    if (lowfold.exitCode != 0 || tr.exitCode != 0 || !same) result = 1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return result;
}
