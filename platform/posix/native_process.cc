// The process's streams on POSIX: descriptors 0, 1 and 2.
#include "platform/native_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/code_page.h"
#include "platform/process.h"

namespace platform::native {
namespace {

// All of the bytes to the descriptor: 0, or the errno of the write that
// failed (EIO for one that took nothing).
int WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // Another program left the pipe non-blocking: wait for room, as a
      // blocking write does. A reader that is gone makes the next write fail.
      pollfd room{fd, POLLOUT, 0};
      poll(&room, 1, -1);
      continue;
    }
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// What takes a closed stream's number: the null device, when it is a
// device; else the root folder opened for reading, which every write
// refuses. Never a file: whatever /dev/null has become (a file bound over
// it, a folder), no output of the run may get the number.
int OpenStandIn(int fd) {
  int taken = open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
  struct stat st;
  if (taken >= 0 && (fstat(taken, &st) != 0 || !S_ISCHR(st.st_mode))) {
    close(taken);
    taken = -1;
  }
  if (taken < 0) taken = open("/", O_RDONLY | O_DIRECTORY);
  return taken;
}

}  // namespace

void TakeClosedStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one: those below it are open by now.
    int taken = OpenStandIn(fd);
    if (taken > fd) {
      dup2(taken, fd);
      close(taken);
    }
  }
}

std::string CommandTail(int argc, char** argv, char32_t& lacking) {
  // Arguments in UTF-8 become the code page 437 characters they spell, as
  // Windows' UTF-16 command line does; one that is no UTF-8 is taken as it is.
  lacking = 0;
  std::vector<std::string> arguments(argv, argv + argc);  // argv[0] is no part of the tail
  std::vector<char*> list;
  for (int i = 0; i < argc; ++i) {
    char32_t missing = 0;
    if (i > 0 && !Cp437FromUtf8(argv[i], arguments[i], missing) && lacking == 0) lacking = missing;
    list.push_back(arguments[i].data());
  }
  return JoinArguments(argc, list.data());
}

bool StdoutIsConsole() {
  return isatty(1) == 1;
}

bool StdinIsConsole() {
  return isatty(0) == 1;
}

bool StderrSharesConsole() {
  struct stat out, err;
  return isatty(2) == 1 && fstat(1, &out) == 0 && fstat(2, &err) == 0 && out.st_rdev == err.st_rdev;
}

bool StdoutIdentity(uint64_t& device, uint64_t& inode) {
  struct stat st;
  if (fstat(1, &st) != 0) return false;
  device = static_cast<uint64_t>(st.st_dev);
  inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

std::string_view LineEnd() {
  return "\n";
}

bool TakesSlashHelp() {
  return false;  // "/?" is a path here
}

bool ShellIsCmd() {
  return false;
}

HostError WriteOutput(std::string_view bytes, bool) {
  return WriteFully(1, bytes);
}

void WriteError(std::string_view bytes) {
  // The names in it are code page 437; the terminal or log reads UTF-8. In
  // one write, so that runs side by side do not mix their lines.
  char text[4096];
  WriteFully(2, std::string_view(text, PutUtf8FromCp437(bytes, text, sizeof text)));
}

void WriteLastBytes(std::string_view lastBytes, bool) {
  if (!FlushStdout()) WriteFully(1, lastBytes);
}

}  // namespace platform::native
