// Runs a command in a real pseudo-terminal, a detached tmux pane of a chosen
// size on a private server, and reads the screen back, for end-to-end tests
// of what the programs show.
//
//   REQUIRE_TOOL("tmux", "tmux");  // tests/required_tool.h
//   TmuxSession pane(80, 25, dir.path(), ShellQuote(SEGMIT_PATH) + " notes.txt 3");
//   ASSERT_TRUE(pane.WaitForEnd());
//   PaneCapture screen = pane.Capture();
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

// `text` as one word for sh, whatever it holds.
std::string ShellQuote(const std::string& text);

// What a pane shows at one moment.
struct PaneCapture {
  std::vector<std::string> rows;        // one per pane row, UTF-8, trailing blanks removed
  std::vector<std::string> styledRows;  // the same with tmux's SGR sequences for the colours
  // The pane's history above its top row, oldest first, each wrapped line
  // joined into one.
  std::vector<std::string> history;
  int cursorRow = -1;  // 0-based
  int cursorColumn = -1;
  bool cursorVisible = false;
  int scrollTop = -1;  // the pane's scrolling region, 0-based rows
  int scrollBottom = -1;
  bool alternateScreen = false;

  std::string Text() const;                    // the rows joined with line feeds
  int FindRow(const std::string& text) const;  // first row holding `text`, or -1
};

class TmuxSession {
 public:
  // Starts a pane of `columns` x `rows` running `command`, a line of sh, in
  // the folder `dir`. The pane stays open after the command ended. It keeps
  // `historyLines` lines that scroll off its top.
  TmuxSession(int columns, int rows, const std::string& dir, const std::string& command,
              int historyLines = 0);
  ~TmuxSession();  // kills the private server
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Waits until the command ended and all it wrote reached the pane; false on
  // timeout. The command's exit status is then exitStatus().
  bool WaitForEnd(int timeoutMs = 20000);
  int exitStatus() const { return exitStatus_; }

  // Waits until `text` shows somewhere in the pane; false on timeout.
  bool WaitForText(const std::string& text, int timeoutMs = 20000);

  // Waits until the program in the pane reads single keys (the pane's
  // terminal has line input switched off), as during a key wait; false on
  // timeout. Keys sent then are not lost to a discard of typed-ahead input.
  bool WaitForKeyWait(int timeoutMs = 20000);

  // Waits until the program in the pane has switched echo off, as during a
  // run in the foreground; false on timeout.
  bool WaitForEchoOff(int timeoutMs = 20000);

  // Gives the pane a new size, as a user resizing the window does.
  void Resize(int columns, int rows);
  // The same, then types keys in the same command of tmux's: they arrive
  // while the program in the pane answers the resize.
  void ResizeAndType(int columns, int rows, const std::vector<std::string>& keys);

  // The pane's terminal device, such as /dev/pts/3.
  std::string Tty();

  // Types keys, by tmux key names ("q", "Enter", "C-c").
  void SendKeys(const std::vector<std::string>& keys);

  PaneCapture Capture();

 private:
  std::string Tmux(const std::vector<std::string>& args, int* exitCode = nullptr);
  bool WaitForLocalFlagOff(tcflag_t flag, int timeoutMs);

  std::string socketName_;
  std::string socketPath_;
  std::string privateDir_;  // configuration and the pane's script
  pid_t serverPid_ = -1;
  int rows_ = 0;
  int exitStatus_ = -1;
};
