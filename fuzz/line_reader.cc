// The line reader over arbitrary bytes: the input becomes a file, read with
// OpenFile / ReadLine / AtEnd through the public services, and every line,
// every position after a line, and the fatal end of an overlong line must
// agree with a small splitter written from the line rules alone. A second
// pass copies the file as the programs do, runs of plain lines in one go
// and the rest line by line, and the copy must hold the same lines. The
// AVX2 scans and the baseline must agree on the raw bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/failure.h"
#include "common/files.h"
#include "common/line_io.h"
#include "common/line_scan.h"
#include "common/processor.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "tests/support/test_exit.h"

namespace {

// What the rules say a file of these bytes reads as.
struct Expected {
  std::vector<std::string> lines;
  std::vector<size_t> nextByte;  // 0-based offset of the next byte after each line
  bool overlong = false;         // the line after `lines` is over the text limit
};

Expected SplitLines(std::string_view data) {
  Expected expected;
  size_t end = data.find('\x1a');  // nothing from the first 1Ah on exists
  if (end == std::string_view::npos) end = data.size();
  size_t i = 0;
  while (i < end) {
    std::string line;
    while (i < end) {
      char c = data[i++];
      if (c == '\0') continue;
      // A CR after stored LFs is text; any other CR ends the line and takes
      // one LF right after it along.
      if (c == '\r' && (line.empty() || line.back() != '\n')) {
        if (i < end && data[i] == '\n') ++i;
        break;
      }
      line += c;
      if (line.size() > static_cast<size_t>(common::kMaxTextLength)) {
        expected.overlong = true;
        return expected;
      }
    }
    expected.lines.push_back(std::move(line));
    expected.nextByte.push_back(i);
  }
  return expected;
}

[[noreturn]] void Fail(const char* what, size_t lineIndex) {
  std::fprintf(stderr, "line reader: %s (line %zu)\n", what, lineIndex + 1);
  std::abort();
}

std::string scratchFolder;  // private to this process; the file lives there
std::string hostFile;
std::string consoleOut;  // fatal reports land here

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchFolder, ignored);
}

// A folder of its own under the temporary one, by the standard library
// alone, so the seeds replay on every host.
void MakeScratch() {
  std::random_device random;
  std::error_code error;
  for (int tries = 0; scratchFolder.empty(); ++tries) {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lines-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder, error)) scratchFolder = folder.string();
    if (error || tries > 100) {
      std::fprintf(stderr, "cannot make a scratch folder: %s\n", error.message().c_str());
      std::exit(1);
    }
  }
  hostFile = scratchFolder + "/FUZZ.TXT";
  std::atexit(RemoveScratch);
}

void WriteHostFile(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(hostFile.c_str(), "wb");
  if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
    std::perror(hostFile.c_str());
    std::exit(1);
  }
}

// The DOS current directory is the host's working directory; only the open
// needs it, so libFuzzer's own relative paths keep working.
void OpenInScratch(bool withOutput = false) {
  std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(scratchFolder);
  common::OpenFile("FUZZ.TXT", 1, common::FileMode::kLineInput);
  if (withOutput) {
    std::filesystem::remove("OUT.TXT");
    common::OpenFile("OUT.TXT", 2, common::FileMode::kNewOutput);
  }
  std::filesystem::current_path(back);
}

std::string ReadOutput() {
  std::string text;
  if (std::FILE* f = std::fopen((scratchFolder + "/OUT.TXT").c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// Copies in runs of at most `most` plain lines; the copy must be the lines
// the rules give, each with CR LF, up to an overlong line.
void CheckCopyInRuns(const Expected& expected, int32_t most) {
  std::string line;
  consoleOut.clear();
  bool ended = false;
  try {
    OpenInScratch(true);
    while (!common::AtEnd(1)) {
      int32_t copied = common::CopyPlainLines(1, 2, most);
      if (copied > most) Fail("a run longer than asked", 0);
      if (copied == 0) {
        common::ReadLine(1, line);
        common::WriteLine(2, line);
      }
    }
    common::CloseAllFiles();
  } catch (const ProgramExited&) {
    ended = true;
    common::CloseAllFiles();
  }
  if (ended != expected.overlong) Fail("the copy in runs ended otherwise than the reader", 0);
  std::string want;
  for (const std::string& text : expected.lines) want += text + "\r\n";
  if (ReadOutput() != want) Fail("the copy in runs differs from the lines", 0);
}

// The AVX2 scans must find what the baseline finds, from every start in
// the first 64 bytes and with a cap from the input's first byte.
void CheckScansAgree(const char* data, size_t size) {
  if (!common::HasAvx2()) return;
  const char* end = data + size;
  const int32_t most = size > 0 ? static_cast<uint8_t>(data[0]) % 8 + 1 : 1;
  for (size_t from = 0; from < 64 && from <= size; ++from) {
    const char* p = data + from;
    if (common::FindRunStopAvx2(p, end) != common::FindRunStopBaseline(p, end))
      Fail("the run stops differ between AVX2 and baseline", from);
    for (int32_t cap : {most, INT32_MAX}) {
      const char* wideEnd = nullptr;
      const char* baseEnd = nullptr;
      if (common::ScanPlainLinesAvx2(p, end, cap, common::kMaxTextLength, wideEnd) !=
              common::ScanPlainLinesBaseline(p, end, cap, common::kMaxTextLength, baseEnd) ||
          wideEnd != baseEnd)
        Fail("the plain-line scans differ between AVX2 and baseline", from);
    }
  }
}

void CheckLine(const Expected& expected, size_t index, const std::string& line) {
  if (index >= expected.lines.size()) Fail("a line more than the rules give", index);
  if (line != expected.lines[index]) Fail("line text differs", index);
  if (common::FilePosition(1) != static_cast<int32_t>(expected.nextByte[index] + 1))
    Fail("position after the line differs", index);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeScratch();
  platform::ResetScreen(80, 25, 24, 0, platform::ProfileFor(platform::Adapter::kVga));
  platform::UseTestConsole(true, true, &consoleOut);
  common::StartConsole(common::ReportOutputFailure);
  common::SetModuleName("SEGMIT  ");
  platform::SetExitHook(ThrowProgramExited);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckScansAgree(reinterpret_cast<const char*>(data), size);
  Expected expected = SplitLines(std::string_view(reinterpret_cast<const char*>(data), size));
  WriteHostFile(data, size);
  consoleOut.clear();
  size_t count = 0;
  std::string line;
  try {
    OpenInScratch();
    while (!common::AtEnd(1)) {
      common::ReadLine(1, line);
      CheckLine(expected, count, line);
      ++count;
    }
    common::CloseAllFiles();
  } catch (const ProgramExited& end) {
    if (!expected.overlong || count != expected.lines.size()) {
      std::fprintf(stderr, "%s\n", consoleOut.c_str());
      Fail("unexpected fatal end", count);
    }
    // The report names the read-line operation on channel 1.
    if (end.code != 255 ||
        consoleOut.find("Error 05 occurred in module SEGMIT   at address 0011:0001") ==
            std::string::npos)
      Fail("an overlong line must end in error 05 at 0011:0001", count);
    common::CloseAllFiles();
    CheckCopyInRuns(expected, INT32_MAX);
    return 0;
  }
  if (expected.overlong) Fail("an overlong line was read without error 05", count);
  if (count != expected.lines.size()) Fail("fewer lines than the rules give", count);
  CheckCopyInRuns(expected, size > 0 && data[0] < 8 ? data[0] + 1 : INT32_MAX);
  return 0;
}
