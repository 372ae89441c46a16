#include "bench/cut_check.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/child.h"
#include "bench/files.h"
#include "bench/jobs.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Starts the command, waits until `waitFor` shows in the folder, cuts the
// input there to `cutTo` bytes and waits for the end. False when the run
// ended before the cut.
bool RunAndCut(const Command& command, const std::string& folder, const std::string& input,
               const std::string& waitFor, int64_t cutTo, int& exitCode) {
  pid_t pid = StartChild(command, folder, -1, -1, "ERRORS.LOG");
  if (pid < 0) return false;
  bool cut = false;
  std::error_code ignored;
  while ((exitCode = WaitForChild(pid, false)) == kStillRunning) {
    if (fs::exists(folder + "/" + waitFor, ignored)) {
      cut = truncate((folder + "/" + input).c_str(), static_cast<off_t>(cutTo)) == 0;
      exitCode = WaitForChild(pid, true);
      break;
    }
    usleep(100);
  }
  return cut && exitCode != 0;  // one that ended well read everything before the cut
}

std::string ReadWhole(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fatal report's address in what the program printed, or "".
std::string ReportedAddress(const std::string& screenFile, const std::string& module) {
  const std::string text = ReadWhole(screenFile);
  const std::string report = "Error 62 occurred in module " + module + " at address ";
  size_t at = text.find(report);
  return at == std::string::npos ? "" : text.substr(at + report.size(), 9);
}

// True when standard error holds one line, starting with `start`.
bool ErrorLineSays(const std::string& errorsFile, const std::string& start) {
  const std::string text = ReadWhole(errorsFile);
  return text.rfind(start, 0) == 0 && text.find('\n') == text.size() - 1;
}

// One program's run on a copy of its input, cut to half once `waitFor`
// shows in the folder.
struct CutRun {
  std::vector<std::string> argv;
  const char* module;      // as the fatal report names it
  const char* errorStart;  // the start of its line on standard error
  const char* input;       // the input's name in the folder
  const char* waitFor;
};

// Empty when the run ended in error 62 on channel 1, on the screen and on
// standard error; `address` gets the report's.
std::string RunCutShort(const CutRun& run, int64_t cutTo, const std::string& folder,
                        std::string& address) {
  int exitCode = -1;
  Command command{run.argv, "", "SCREEN.LOG", {}, false};
  if (!RunAndCut(command, folder, run.input, run.waitFor, cutTo, exitCode))
    return "not caught: the run ended (" + std::to_string(exitCode) + ") before the cut";
  if (exitCode != 255) return "ended with " + std::to_string(exitCode);
  address = ReportedAddress(folder + "/SCREEN.LOG", run.module);
  if (address.size() != 9 || address.substr(4) != ":0001") return "no error 62 on channel 1";
  if (!ErrorLineSays(folder + "/ERRORS.LOG", run.errorStart)) return "no error 62 on stderr";
  return "";
}

// segmit on a copy of the text, cut to half once part 2 is being written:
// error 62 on channel 1, the parts before the current one complete, the
// current one a prefix of its share, nothing after it.
std::string CheckSegmitCut(const Input& text, const std::string& folder, std::string& seen) {
  fs::create_directories(folder);
  fs::copy_file(text.path, folder + "/" + kTextName, fs::copy_options::overwrite_existing);
  const int64_t cutTo = text.bytes / 2;
  std::string address;
  const CutRun run{
      {SEGMIT_PATH, kTextName, "16"}, "SEGMIT  ", "segmit: error 62 ", kTextName, "BIG.002"};
  std::string problem = RunCutShort(run, cutTo, folder, address);
  if (!problem.empty()) return problem;
  std::vector<std::string> parts;
  for (const std::string& file : ListOutputs(folder, kTextName))
    if (fs::path(file).filename().string().rfind("BIG.", 0) == 0) parts.push_back(file);
  if (parts.empty() || parts.size() > 16) return std::to_string(parts.size()) + " parts";
  if (!IsPrefixOf(parts, text.path)) return "the parts are not the start of the input";
  const int64_t perPart = text.lines / 16;
  for (size_t i = 0; i + 1 < parts.size(); ++i)
    if (CountCarriageReturnsIn(parts[i]) != perPart)
      return "part " + std::to_string(i + 1) + " is not complete";
  int64_t written = 0;
  for (const std::string& part : parts) written += static_cast<int64_t>(fs::file_size(part));
  if (written > cutTo) return "more bytes written than the input kept";
  seen = "error 62 at " + address + ", " + std::to_string(parts.size() - 1) +
         " parts complete, part " + std::to_string(parts.size()) + " a prefix of its share (" +
         std::to_string(fs::file_size(parts.back())) + " bytes), nothing after";
  return "";
}

// lowfold on a copy of the code page 437 file, cut to half once the output
// is there: error 62 on channel 1, the output a prefix of tr's.
std::string CheckLowfoldCut(const Input& fold, const std::string& table, const std::string& folder,
                            std::string& seen) {
  fs::create_directories(folder);
  fs::copy_file(fold.path, folder + "/" + kFoldName, fs::copy_options::overwrite_existing);
  if (RunChild(Tr(table), folder).exitCode != 0) return "tr failed";
  const int64_t cutTo = fold.bytes / 2;
  std::string address;
  const CutRun run{
      {LOWFOLD_PATH, kFoldName}, "LOWFOLD ", "lowfold: error 62 ", kFoldName, kFoldOutput};
  std::string problem = RunCutShort(run, cutTo, folder, address);
  if (!problem.empty()) return problem;
  const std::string output = folder + "/" + kFoldOutput;
  if (!IsPrefixOf({output}, folder + "/" + kTrOutput)) return "the output is not the start of tr's";
  if (static_cast<int64_t>(fs::file_size(output)) > cutTo)
    return "more bytes written than the input kept";
  seen = "error 62 at " + address + ", the output a prefix of tr's (" +
         std::to_string(fs::file_size(output)) + " of " + std::to_string(fold.bytes) + " bytes)";
  return "";
}

}  // namespace

bool PrintCutChecks(const Input& text, const Input& fold, const std::string& table,
                    const std::string& folder) {
  bool ok = true;
  for (int program = 0; program < 2 && !StopRequested(); ++program) {
    std::string problem, seen;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::string where =
          folder + "/cut" + std::to_string(program) + "-" + std::to_string(attempt);
      problem = program == 0 ? CheckSegmitCut(text, where, seen)
                             : CheckLowfoldCut(fold, table, where, seen);
      std::error_code ignored;
      fs::remove_all(where, ignored);
      if (problem.rfind("not caught", 0) != 0) break;
    }
    const bool caught = problem.rfind("not caught", 0) != 0;
    if (caught && !problem.empty()) ok = false;
    std::printf("input cut to half under the run, %s: %s  %s\n",
                program == 0 ? "segmit 16 parts" : "lowfold",
                problem.empty() ? seen.c_str() : problem.c_str(),
                problem.empty() ? "ok"
                : caught        ? "FAILED"
                                : "");
  }
  return ok;
}

}  // namespace bench
