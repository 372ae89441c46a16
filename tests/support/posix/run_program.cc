// run_program.h on POSIX: programs started by fork and exec with pipes for
// their output, paths as the bytes they are, and a file size limit.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

std::filesystem::path HostPath(const std::string& name) {
  return std::filesystem::path(name);
}

std::string NameOf(const std::filesystem::path& path) {
  return path.string();
}

void ScratchDir::WriteAt(const std::string& name, int64_t offset, const std::string& bytes) const {
  // Writing past the end leaves a hole on every POSIX file system that has them.
  std::ofstream out(HostPath(Join(name)), std::ios::binary | std::ios::trunc);
  // The file was just emptied, so all bytes before `offset` read as zeros.
  out.seekp(offset);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    // 126 tells a folder that cannot be entered from 127, a program that cannot be started. _exit
    // keeps the child from flushing output buffers copied from the parent.
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a write end, its read would never meet the end of the output and the
  // loop would not finish.
  close(out[1]);
  close(err[1]);
  ProgramRun run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    // Both pipes are watched together: a program blocks once one is full, so reading them in turn
    // could leave both sides waiting.
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll passes over a negative descriptor.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? run.output : run.errors).append(buf, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by signal 9 gives 128 + 9 = 137, as a shell reports it.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

namespace {
constexpr rlim_t kLargestTestFile = 256 << 20;
}

FileSizeCap::FileSizeCap() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  oldLimit_ = limit.rlim_cur;
  // A limit already lower than 256 MiB stays.
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kLargestTestFile) {
    limit.rlim_cur = kLargestTestFile;
  }
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeCap::~FileSizeCap() {
  rlimit limit{};
  // Read again so that the hard limit goes back unchanged; up to it, the soft limit may be raised
  // without privileges.
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(oldLimit_);
  setrlimit(RLIMIT_FSIZE, &limit);
}
