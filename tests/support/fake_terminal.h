// A terminal for the shared mirror that answers its size, its cursor and
// its changes as a test cues them, and keeps what the draws put on it, so
// that the mirror's layout is tested without a real terminal or a clock.
#pragma once

#include <string>
#include <vector>

#include "platform/host_terminal.h"
#include "platform/screen_image.h"

class FakeTerminal final : public platform::HostTerminal {
 public:
  struct Draw {
    bool afresh;      // DrawRows; else DrawChange
    int scrollLines;  // of the whole terminal (DrawRows) or of the scroll's rows
    int first;        // the rows DrawRows drew
    int last;
  };

  // Blanks, the cursor where the shell left it. `leastDrawnRows` as the
  // host has it: 2 on POSIX, 1 on Windows.
  FakeTerminal(int columns, int rows, int cursorRow, int cursorColumn, int leastDrawnRows = 2);

  // Cues, answered at the mirror's next questions.
  // Back from a stop.
  void Return() {
    changePending_ = true;
    returnPending_ = true;
  }
  // The shell writes `text` on `row`; the cursor ends after it.
  void ShellWrites(int row, const std::string& text);
  // A new size; the cells are blank, the cursor where the terminal kept it.
  void Resize(int columns, int rows, int cursorRow, int cursorColumn);
  // A new size as tmux makes it: the cursor stays on its row, rows above it
  // going into the history when the terminal gets too low for it, and
  // coming back from there as it gets higher again; the cells are blank.
  void ResizeKeepingCursor(int columns, int rows);
  // A new size of the cells that the terminal has not told yet: its size
  // is still the old one, and no change is pending; the cursor's answer
  // comes from the new cells.
  void ResizeUntold(int columns, int rows, int cursorRow, int cursorColumn);
  void SetAccess(platform::DrawAccess access) { access_ = access; }
  void SetCursorKnown(bool known) { cursorKnown_ = known; }

  // What the terminal shows: one string per row, trailing blanks removed,
  // and "^" after the text of the cursor's row where the cursor stands.
  std::vector<std::string> Rows() const;
  const std::vector<Draw>& draws() const { return draws_; }
  // The rows that scrolled off the top, oldest first, as Rows() has them.
  const std::vector<std::string>& History() const { return history_; }

  int LeastDrawnRows() const override { return leastDrawnRows_; }
  void ReadSize(int& columns, int& rows) override;
  bool AskCursor(int& row, int& column, int& columns, int& rows) override;
  bool Changed(bool atDraw) override;
  platform::DrawAccess PrepareDraw() override { return access_; }
  platform::TerminalChange TakeChange() override;
  platform::TerminalScroll ReplayedScroll(int lines, int top, int bottom, int rows) override;
  platform::DrawResult DrawChange(const platform::ScreenImage& shown,
                                  const platform::ScreenImage& now,
                                  const platform::TerminalScroll& scroll) override;
  platform::DrawResult DrawRows(const platform::ScreenImage& now, int first, int last,
                                int scrollLines) override;
  void WaitToWrite() override {}
  void FinishDrawing(const platform::ScreenImage&, int) override { finished_ = true; }
  void Leave(const platform::ScreenImage&) override {}

  bool finished() const { return finished_; }

 private:
  // The whole terminal scrolls up `lines`, the rows it takes off the top
  // going into the history.
  void ScrollAll(int lines);

  platform::ScreenImage cells_;
  int leastDrawnRows_;
  bool changePending_ = false;
  bool returnPending_ = false;
  bool cursorKnown_ = true;
  platform::DrawAccess access_ = platform::DrawAccess::kDraw;
  std::vector<Draw> draws_;
  bool finished_ = false;
  // Rows scrolled off the top, oldest first, as Rows() gives them; a
  // resize that takes rows off the top keeps their count alone.
  std::vector<std::string> history_;
  int toldColumns_;  // the size ReadSize gives
  int toldRows_;
};
