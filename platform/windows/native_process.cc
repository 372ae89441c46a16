// The process's streams on Windows: the command tail from the command line,
// standard output and error as raw bytes (no text mode, so CR LF stays CR
// LF), and text for a console too small to draw on as characters.
#include "platform/native_process.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/code_page.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "platform/windows/command_tail.h"
#include "platform/windows/host_errors.h"
#include "platform/windows/wide_text.h"

namespace platform::native {
namespace {

constexpr size_t kMostPerWrite = size_t{1} << 30;

// A file, a pipe, or a device such as NUL that is not the console counts
// as redirected.
bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// The code page redirected text is written in: the console's, or for a
// run without a console the OEM code page it would have.
unsigned RedirectedCodePage() {
  const UINT console = GetConsoleOutputCP();
  return console != 0 ? console : GetOEMCP();
}

// All of the bytes to the handle: no error, or the failure of the write
// (EIO for one that took nothing).
HostError WriteFully(DWORD which, std::string_view bytes) {
  HANDLE handle = GetStdHandle(which);
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD count = static_cast<DWORD>(std::min(bytes.size(), kMostPerWrite));
    if (!WriteFile(handle, bytes.data(), count, &written, nullptr)) return LastHostError();
    if (written == 0) return EIO;
    bytes.remove_prefix(written);
  }
  return 0;
}

// Text for a console window too small to draw on, in UTF-8 from
// PlainTerminalText: the console takes it as characters.
HostError WriteToConsole(std::string_view utf8) {
  if (utf8.empty()) return {};
  int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  DWORD written = 0;
  return WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(length),
                       &written, nullptr)
             ? HostError()
             : LastHostError();
}

}  // namespace

void TakeClosedStreams() {
  // A missing standard handle is no number a file could take: writes to it
  // fail, and nothing else is touched.
}

std::string CommandTail(int, char**, char32_t& lacking) {
  // The command line as typed, not the C runtime's argv: the tail is what
  // DOS handed over.
  return TailOfCommandLine(GetCommandLineW(), lacking);
}

bool StdoutIsConsole() {
  return IsConsole(STD_OUTPUT_HANDLE);
}

bool StdinIsConsole() {
  return IsConsole(STD_INPUT_HANDLE);
}

bool StderrSharesConsole() {
  return IsConsole(STD_ERROR_HANDLE);  // a process has one console at most
}

bool StdoutIdentity(uint64_t& device, uint64_t& inode) {
  // Only a file on a disk can be an input too.
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info))
    return false;
  device = info.dwVolumeSerialNumber;
  inode = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  return true;
}

std::string_view LineEnd() {
  return "\r\n";
}

bool TakesSlashHelp() {
  return true;
}

bool ShellIsCmd() {
  return true;
}

HostError WriteOutput(std::string_view bytes, bool redirected) {
  return redirected ? WriteFully(STD_OUTPUT_HANDLE, bytes) : WriteToConsole(bytes);
}

void WriteError(std::string_view bytes) {
  // The names in it are code page 437: a console shows them as its own
  // characters; a file or pipe gets them in the console's code page, as
  // cmd's own tools write redirected text (in 437, the console text's own,
  // a log of both streams reads in one). On the stack, as the fatal report
  // may have no memory left.
  if (IsConsole(STD_ERROR_HANDLE)) {
    wchar_t text[2048];
    DWORD length = 0;
    for (char c : bytes) {
      const auto byte = static_cast<uint8_t>(c);
      if (length < sizeof text / sizeof text[0])
        text[length++] = byte < 0x80 ? static_cast<wchar_t>(byte) : ScreenGlyph(byte);
    }
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_ERROR_HANDLE), text, length, &written, nullptr);
    return;
  }
  char text[4096];
  WriteFully(STD_ERROR_HANDLE,
             std::string_view(text, PutInCodePage(bytes, RedirectedCodePage(), text, sizeof text)));
}

void WriteLastBytes(std::string_view lastBytes, bool redirected) {
  // The console's cursor goes below the run's rows first, where the report
  // then stands.
  if (!redirected) AbandonTerminal();
  const HostError error = FlushStdout();
  if (!redirected) {
    // The report is 7-bit text, the same in every code page.
    DWORD written = 0;
    WriteConsoleA(GetStdHandle(STD_OUTPUT_HANDLE), lastBytes.data(),
                  static_cast<DWORD>(lastBytes.size()), &written, nullptr);
  } else if (!error) {
    WriteFully(STD_OUTPUT_HANDLE, lastBytes);
  }
}

}  // namespace platform::native
