// Splits a generated text file of at least 500 MB into 2 and 16 parts with
// segmit and with `split -l` at the same line counts, and counts its lines
// with `wc -l`, all in the same run; prints the best of a few rounds, the
// ratio to split and each tool's peak memory.
//
// Usage: segmit_bench [MiB]   (default 512)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 3;

struct Measure {
  double seconds = 0;
  long peakKib = 0;
  int exitCode = -1;
};

// Runs the program in the folder with standard output to /dev/null (so
// segmit's console is redirected) and measures it.
Measure RunTimed(const std::vector<std::string>& args, const std::string& folder) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  Measure m;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peakKib = usage.ru_maxrss;
  m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return m;
}

// Lines of 0 to 100 characters of words, ended by CR LF, until the file holds
// at least `bytes`; the line count is rounded up to a multiple of 16 so that
// every tool cuts at the same lines.
int64_t MakeInput(const std::string& path, int64_t bytes) {
  static const char* const kWords[] = {"alpha", "beta",  "gamma",   "delta", "x",
                                       "lorem", "ipsum", "segment", "of",    "text"};
  std::mt19937 random(42);
  std::string chunk;
  int64_t lines = 0, written = 0;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return -1;
  while (written + static_cast<int64_t>(chunk.size()) < bytes || lines % 16 != 0) {
    std::string line;
    size_t width = random() % 101;
    while (line.size() < width) {
      line += kWords[random() % 10];
      line += ' ';
    }
    line.resize(width);
    chunk += line + "\r\n";
    ++lines;
    if (chunk.size() >= (1u << 20)) {
      std::fwrite(chunk.data(), 1, chunk.size(), out);
      written += static_cast<int64_t>(chunk.size());
      chunk.clear();
    }
  }
  std::fwrite(chunk.data(), 1, chunk.size(), out);
  std::fclose(out);
  return lines;
}

void RemoveAllBut(const std::string& folder, const std::string& keep) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != keep) fs::remove(entry.path());
}

int64_t SizeOfAllBut(const std::string& folder, const std::string& keep) {
  int64_t total = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != keep) total += static_cast<int64_t>(entry.file_size());
  return total;
}

// The best of kRounds runs, with the outputs removed after each one.
Measure Best(const std::vector<std::string>& args, const std::string& folder,
             const std::string& input, int64_t& outputBytes) {
  Measure best;
  for (int round = 0; round < kRounds; ++round) {
    Measure m = RunTimed(args, folder);
    outputBytes = SizeOfAllBut(folder, input);
    RemoveAllBut(folder, input);
    if (round == 0 || m.seconds < best.seconds) best = m;
    if (m.exitCode != 0) return m;
  }
  return best;
}

void PrintRow(const char* tool, int parts, const Measure& m, double splitSeconds) {
  std::printf("%-10s %5d %9.3f %8.2f %10ld %5d\n", tool, parts, m.seconds,
              splitSeconds > 0 ? m.seconds / splitSeconds : 0.0, m.peakKib, m.exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  int64_t mib = argc > 1 ? std::atoll(argv[1]) : 512;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/segmit_bench.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string folder = pattern;
  const std::string input = "BIG.TXT";
  int64_t lines = MakeInput(folder + "/" + input, mib << 20);
  int64_t inputBytes = static_cast<int64_t>(fs::file_size(folder + "/" + input));
  std::printf("input: %lld bytes, %lld lines (%s)\n", static_cast<long long>(inputBytes),
              static_cast<long long>(lines), SEGMIT_PATH);
  int64_t outputBytes = 0;
  RunTimed({"wc", "-l", input}, folder);  // warms the page cache
  Measure wc = Best({"wc", "-l", input}, folder, input, outputBytes);
  std::printf("%-10s %5s %9s %8s %10s %5s\n", "tool", "parts", "seconds", "x split", "peak KiB",
              "exit");
  PrintRow("wc -l", 0, wc, 0);
  int failures = 0;
  for (int parts : {2, 16}) {
    std::string perPart = std::to_string(lines / parts);
    Measure split = Best({"split", "-l", perPart, input, "S."}, folder, input, outputBytes);
    Measure segmit =
        Best({SEGMIT_PATH, "big.txt", std::to_string(parts)}, folder, input, outputBytes);
    PrintRow("split -l", parts, split, split.seconds);
    PrintRow("segmit", parts, segmit, split.seconds);
    if (segmit.exitCode != 0 || outputBytes != inputBytes) {
      std::printf("segmit wrote %lld bytes of parts for %lld bytes of input\n",
                  static_cast<long long>(outputBytes), static_cast<long long>(inputBytes));
      ++failures;
    }
  }
  fs::remove_all(folder);
  return failures == 0 ? 0 : 1;
}
