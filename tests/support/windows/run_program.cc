// run_program.h on Windows: programs started by CreateProcessW with pipes
// for their output, names as the code page 437 bytes the programs see, and
// sparse files; and the helpers of run_windows.h.
#include "tests/support/run_program.h"

#include <windows.h>
#include <winioctl.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/windows/wide_text.h"
#include "tests/support/windows/run_windows.h"

namespace {

// The programs lie beside the test binary: a bare name is looked for there.
std::wstring ProgramPath(const std::string& program) {
  if (program.find_first_of("/\\") != std::string::npos) return platform::WideFromCp437(program);
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (std::filesystem::path(std::wstring(self, length)).parent_path() / HostPath(program))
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

std::filesystem::path HostPath(const std::string& name) {
  return std::filesystem::path(platform::WideFromCp437(name));
}

std::string NameOf(const std::filesystem::path& path) {
  std::string bytes;
  platform::Cp437FromWide(path.wstring(), bytes);
  return bytes;
}

void ScratchDir::WriteAt(const std::string& name, int64_t offset, const std::string& bytes) const {
  HANDLE file = CreateFileW(HostPath(Join(name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + name);
  // Sparse where the file system can, else the gap is written out.
  DWORD ignored = 0;
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER at;
  at.QuadPart = offset;
  DWORD written = 0;
  const bool done =
      SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  CloseHandle(file);
  if (!done) throw std::runtime_error("cannot write " + name);
}

HeldFile::HeldFile(const std::string& path)
    : handle_(CreateFileW(HostPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}

HeldFile::~HeldFile() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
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
  // Wine's server refuses a start now and then while many tests start
  // programs at once; a few tries tell that from a real failure.
  BOOL started = FALSE;
  DWORD error = 0;
  for (int attempt = 1; attempt <= 5 && !started; ++attempt) {
    started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                             nullptr, directory.c_str(), &startup, &process);
    if (!started) {
      error = GetLastError();
      Sleep(100 * attempt);
    }
  }
  if (outRead != nullptr) CloseHandle(outWrite);
  CloseHandle(errWrite);
  CloseHandle(nul);
  if (!started) {
    if (outRead != nullptr) CloseHandle(outRead);
    CloseHandle(errRead);
    throw std::runtime_error("CreateProcessW failed, error " + std::to_string(error));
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
