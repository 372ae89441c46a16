#include "tests/support/posix/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// The pane's title carries the end of the command: tmux handles the pane's
// output in order, so once the title shows, everything before it is drawn.
constexpr const char* kEndTitle = "segmit-lowfold-ended:";
constexpr const char* kSession = "main";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string MakePrivateDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/segmit-lowfold-tmux.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string PaneCapture::Text() const {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

int PaneCapture::FindRow(const std::string& text) const {
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].find(text) != std::string::npos) return static_cast<int>(r);
  return -1;
}

TmuxSession::TmuxSession(int columns, int rows, const std::string& dir, const std::string& command,
                         int historyLines)
    : rows_(rows) {
  static int sessions = 0;
  socketName_ = "segmit-lowfold-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  privateDir_ = MakePrivateDir();
  std::string config = privateDir_ + "/tmux.conf";
  std::string script = privateDir_ + "/pane.sh";
  // No status line, so the pane is the whole window; sh whatever the user's
  // shell. The pane lingers after the command for the capture, but not for
  // ever if a test dies before it kills the server.
  WriteFile(config, "set -g status off\nset -g default-shell /bin/sh\nset -g history-limit " +
                        std::to_string(historyLines) + "\n");
  // The programs draw code page 437 glyphs in UTF-8 only in a UTF-8 locale.
  // A watcher ends the server once the test process is gone, killed or
  // crashed before its destructor ran, so no server and no program in its
  // key wait outlive the test; the hang-up ends the program in the pane.
  // Started from a subshell, so it is no job of the pane's shell that a
  // scenario's "fg %1" could take.
  const std::string watcher = "( ( while kill -0 " + std::to_string(getpid()) +
                              " 2>/dev/null; do sleep 1; done; tmux -L " + socketName_ +
                              " kill-server; rm -rf " + ShellQuote(privateDir_) +
                              " ) </dev/null >/dev/null 2>&1 & )\n";
  WriteFile(script, "LC_ALL=C.UTF-8; export LC_ALL\n" + watcher + "cd " + ShellQuote(dir) +
                        " || exit 99\n" + command + "\nprintf '\\033]2;" + kEndTitle +
                        "%s\\033\\\\' \"$?\"\nexec sleep 900\n");
  int code = -1;
  Tmux({"-f", config, "new-session", "-d", "-s", kSession, "-x", std::to_string(columns), "-y",
        std::to_string(rows), "-c", dir, "sh " + ShellQuote(script)},
       &code);
  if (code != 0) {
    std::error_code ignored;
    std::filesystem::remove_all(privateDir_, ignored);
    throw std::runtime_error("tmux new-session failed");
  }
  std::istringstream server(
      Tmux({"display-message", "-p", "-t", kSession, "#{socket_path} #{pid}"}));
  server >> socketPath_ >> serverPid_;
}

TmuxSession::~TmuxSession() {
  // A server too busy to answer is ended by its pid; the socket is only
  // removed once nothing listens on it.
  int code = -1;
  Tmux({"kill-server"}, &code);
  if (code != 0 && serverPid_ > 0) kill(serverPid_, SIGKILL);
  if (!socketPath_.empty()) unlink(socketPath_.c_str());
  std::error_code ignored;
  std::filesystem::remove_all(privateDir_, ignored);
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args, int* exitCode) {
  int out[2];
  // Close-on-exec: the server that tmux forks must not hold the pipe open, or
  // reading its output would never end.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A test run from inside tmux must not talk to that tmux.
    unsetenv("TMUX");
    unsetenv("TMUX_PANE");
    int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    dup2(devnull, 0);
    dup2(out[1], 1);
    dup2(devnull, 2);
    std::vector<std::string> all = {"tmux", "-u", "-L", socketName_};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("tmux", argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (exitCode != nullptr) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return text;
}

bool TmuxSession::WaitForEnd(int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    int code = 0;
    std::string title = Tmux({"display-message", "-p", "-t", kSession, "#{pane_title}"}, &code);
    if (code != 0) return false;  // the pane, or the server, is gone
    size_t at = title.find(kEndTitle);
    if (at != std::string::npos) {
      exitStatus_ = std::atoi(title.c_str() + at + std::string(kEndTitle).size());
      return true;
    }
    SleepMs(20);
  }
  return false;
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    if (Tmux({"capture-pane", "-p", "-t", kSession}).find(text) != std::string::npos) return true;
    SleepMs(20);
  }
  return false;
}

bool TmuxSession::WaitForKeyWait(int timeoutMs) {
  return WaitForLocalFlagOff(ICANON, timeoutMs);
}

bool TmuxSession::WaitForEchoOff(int timeoutMs) {
  return WaitForLocalFlagOff(ECHO, timeoutMs);
}

std::string TmuxSession::Tty() {
  std::string tty = Tmux({"display-message", "-p", "-t", kSession, "#{pane_tty}"});
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  return tty;
}

bool TmuxSession::WaitForLocalFlagOff(tcflag_t flag, int timeoutMs) {
  const std::string tty = Tty();
  int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool off = false;
  for (int waited = 0; waited <= timeoutMs && !off; waited += 10) {
    termios mode{};
    off = tcgetattr(fd, &mode) == 0 && (mode.c_lflag & flag) == 0;
    if (!off) SleepMs(10);
  }
  close(fd);
  return off;
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux(
      {"resize-window", "-t", kSession, "-x", std::to_string(columns), "-y", std::to_string(rows)});
  rows_ = rows;
}

void TmuxSession::ResizeAndType(int columns, int rows, const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"resize-window",
                                   "-t",
                                   kSession,
                                   "-x",
                                   std::to_string(columns),
                                   "-y",
                                   std::to_string(rows),
                                   ";",
                                   "send-keys",
                                   "-t",
                                   kSession};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
  rows_ = rows;
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", kSession};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

PaneCapture TmuxSession::Capture() {
  PaneCapture capture;
  capture.rows = SplitLines(Tmux({"capture-pane", "-p", "-t", kSession}));
  capture.styledRows = SplitLines(Tmux({"capture-pane", "-p", "-e", "-t", kSession}));
  capture.rows.resize(static_cast<size_t>(rows_));
  capture.styledRows.resize(static_cast<size_t>(rows_));
  // Without history tmux gives the top row for the range.
  if (Tmux({"display-message", "-p", "-t", kSession, "#{history_size}"}) != "0\n")
    capture.history =
        SplitLines(Tmux({"capture-pane", "-p", "-J", "-S", "-", "-E", "-1", "-t", kSession}));
  std::istringstream state(Tmux({"display-message", "-p", "-t", kSession,
                                 "#{cursor_y} #{cursor_x} #{cursor_flag} #{scroll_region_upper} "
                                 "#{scroll_region_lower} #{alternate_on}"}));
  int visible = 0, alternate = 0;
  state >> capture.cursorRow >> capture.cursorColumn >> visible >> capture.scrollTop >>
      capture.scrollBottom >> alternate;
  capture.cursorVisible = visible == 1;
  capture.alternateScreen = alternate == 1;
  return capture;
}
