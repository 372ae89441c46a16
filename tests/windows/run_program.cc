// run_program.h on Windows: scratch folders in the user's temporary folder,
// programs started by CreateProcessW with pipes for their output, names as
// the code page 437 bytes the programs see.
#include "tests/run_program.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/windows/wide_text.h"
#include "tests/windows/run_windows.h"

namespace {

std::filesystem::path PathOf(const std::string& cp437) {
  return std::filesystem::path(platform::WideFromCp437(cp437));
}

std::string Cp437Of(const std::filesystem::path& path) {
  std::string bytes;
  platform::Cp437FromWide(path.wstring(), bytes);
  return bytes;
}

// The programs lie beside the test binary: a bare name is looked for there.
std::wstring ProgramPath(const std::string& program) {
  if (program.find_first_of("/\\") != std::string::npos) return platform::WideFromCp437(program);
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(std::wstring(self, length)).parent_path() / PathOf(program))
      .wstring();
}

constexpr DWORD kRunDeadlineMs = 120000;

// Everything the pipe delivers until the writer's end closes it.
void ReadAll(HANDLE pipe, std::string& into) {
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
}

}  // namespace

ScratchDir::ScratchDir() {
  std::random_device random;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / ("textutil." + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = Cp437Of(candidate);
      return;
    }
  }
  throw std::runtime_error("no scratch folder");
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(PathOf(path_), ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(PathOf(Join(name)), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream in(PathOf(Join(name)), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool ScratchDir::Has(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(PathOf(Join(name)), ignored));
}

std::vector<std::string> ScratchDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(path_)))
    names.push_back(Cp437Of(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// The run's standard output goes to `output` when it is given (a file or
// device), else to a pipe read into the result. A run that outlives its
// deadline is ended and counts as a hang.
ProgramRun RunWithOutput(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, HANDLE output) {
  // The arguments joined by blanks are the tail, as a POSIX run joins them.
  std::wstring commandLine = L"\"" + ProgramPath(program) + L"\"";
  for (const std::string& arg : args) commandLine += L" " + platform::WideFromCp437(arg);

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = output, errRead, errWrite;
  if ((output == nullptr && !CreatePipe(&outRead, &outWrite, &inherit, 0)) ||
      !CreatePipe(&errRead, &errWrite, &inherit, 0))
    throw std::runtime_error("CreatePipe failed");
  if (outRead != nullptr) SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outWrite, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  std::wstring directory = platform::WideFromCp437(dir);
  BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                CREATE_NO_WINDOW, nullptr, directory.c_str(), &startup, &process);
  if (outRead != nullptr) CloseHandle(outWrite);
  CloseHandle(errWrite);
  CloseHandle(nul);
  if (!started) {
    if (outRead != nullptr) CloseHandle(outRead);
    CloseHandle(errRead);
    throw std::runtime_error("CreateProcessW failed");
  }
  ProgramRun run;
  std::thread errors([&] { ReadAll(errRead, run.errors); });
  std::thread outputs([&] {
    if (outRead != nullptr) ReadAll(outRead, run.output);
  });
  if (WaitForSingleObject(process.hProcess, kRunDeadlineMs) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, kHung);
  errors.join();
  outputs.join();
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  run.exitCode = static_cast<int>(code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  if (outRead != nullptr) CloseHandle(outRead);
  CloseHandle(errRead);
  return run;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir) {
  return RunWithOutput(program, args, dir, nullptr);
}

// Windows caps no file's size: a copy that never ends is stopped by the
// test's timeout instead.
FileSizeCap::FileSizeCap() = default;
FileSizeCap::~FileSizeCap() = default;

InDirectory::InDirectory(const std::string& path) {
  wchar_t current[MAX_PATH];
  DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
  if (length == 0 || length >= MAX_PATH ||
      !SetCurrentDirectoryW(platform::WideFromCp437(path).c_str()))
    throw std::runtime_error("cannot enter " + path);
  saved_ = Cp437Of(std::wstring(current, length));
}

InDirectory::~InDirectory() {
  if (!SetCurrentDirectoryW(platform::WideFromCp437(saved_).c_str())) std::abort();
}
