/*
 * Gives tests a temporary folder, a way to run a program there and collect what it prints, and two
 * guards that change process-wide state for a scope. The folder, the file size limit and the
 * working directory are each set up in a constructor and undone in the destructor. RunProgram
 * forks, so its child inherits the limit and directory in force at the call, then moves to the
 * folder it is given.
 */
#include "tests/run_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the X's in place, so the pattern
  // becomes the real path.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/textutil.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(Join(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream in(Join(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool ScratchDir::Has(const std::string& name) const {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link still counts as present.
  return lstat(Join(name).c_str(), &st) == 0;
}

std::vector<std::string> ScratchDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order; sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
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
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv does not search the PATH, and a relative program path is resolved after the chdir,
    // from dir.
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // With a write end still open here, read would never report the end of the output.
  close(out[1]);
  close(err[1]);
  ProgramRun run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  char buf[65536];
  // Both pipes are drained together, as a child blocked on one full pipe would never finish the
  // other.
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the finished pipe drops out while the other is still
        // read.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? run.output : run.errors).append(buf, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A run killed by a signal reports as in a shell: signal 9 gives 137.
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
  // Only an unlimited or larger soft limit is lowered to 268,435,456 bytes; a smaller one stays.
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kLargestTestFile) {
    limit.rlim_cur = kLargestTestFile;
  }
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeCap::~FileSizeCap() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(oldLimit_);
  setrlimit(RLIMIT_FSIZE, &limit);
}

InDirectory::InDirectory(const std::string& path) {
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr || chdir(path.c_str()) != 0) throw std::runtime_error("cannot enter " + path);
  saved_ = cwd;
  std::free(cwd);
}

InDirectory::~InDirectory() {
  // A destructor must not throw, and going on would leave later code in the wrong directory.
  if (chdir(saved_.c_str()) != 0) std::abort();
}
