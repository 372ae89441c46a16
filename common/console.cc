#include "common/console.h"

#include <algorithm>
#include <string>

#include "platform/draw_pacing.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace common {

namespace {

constexpr uint8_t kTextAttribute = 0x07;

// The console's own record of where text goes; the hardware cursor follows it.
struct ConsoleState {
  int row = 1;  // 1-based
  int column = 1;
  int width = 80;
  int rows = 25;
  bool movePending = false;  // a byte went into the last column
  bool scrollFirst = false;  // the cursor started on the bottom row
  // A byte stream instead of the screen: output redirected, or a plain
  // terminal. Until StartConsole looks, so that a report at start-up goes out.
  bool lineOutput = true;
  int streamColumn = 0;     // characters since the last line end, as line output
  std::string streamBytes;  // reused per print
  bool held = false;        // line output handed over but perhaps not written yet
  bool heldTimed = false;   // the held text's deadline is set
  // Line output waits at most about as long as the terminal's batches;
  // a print that comes many to the millisecond looks at the clock only now
  // and then, as the mirror does.
  platform::DrawPacing pacing;
  int64_t printsUntilLook = 1;
  bool failuresIgnored = false;
  // What a failed write does: the fatal report, handed in at start; none
  // before it, when nothing but a report prints.
  OutputFailure onOutputFailure = nullptr;
};

ConsoleState console;

int WindowBottom() {
  return console.rows - 1;
}

void AdvanceRow() {
  if (console.row >= WindowBottom()) {
    platform::ScrollUp(0, WindowBottom() - 1, kTextAttribute);
    console.row = WindowBottom();
  } else {
    ++console.row;
  }
}

// A line end, or the move that was waiting after the last column: one row.
void NewLine() {
  console.movePending = false;
  AdvanceRow();
  console.column = 1;
}

void ClearWindow() {
  for (int i = 0; i < WindowBottom(); ++i)
    platform::ScrollUp(0, WindowBottom() - 1, kTextAttribute);
}

void WriteCell(uint8_t byte) {
  auto memory = platform::VideoMemory(platform::CurrentProfile().screenSegment);
  size_t offset = (static_cast<size_t>(console.row - 1) * console.width + (console.column - 1)) * 2;
  if (offset + 1 < memory.size()) {
    memory[offset] = byte;
    memory[offset + 1] = kTextAttribute;
  }
}

void PutScreenByte(uint8_t byte) {
  if (byte == 0x0A || byte == 0x0D) {
    NewLine();
    return;
  }
  if (console.movePending) NewLine();
  switch (byte) {
    case 0x07:  // the bell: the stand-in screen has no speaker
      return;
    case 0x09: {
      int stop = ((console.column - 1) / 8 + 1) * 8 + 1;
      if (stop > console.width) {
        console.column = console.width;
        console.movePending = true;
      } else {
        console.column = stop;
      }
      return;
    }
    case 0x0B:
      console.row = 1;
      console.column = 1;
      return;
    case 0x0C:
      ClearWindow();
      console.row = 1;
      console.column = 1;
      return;
    case 0x1C:
      console.column = std::min(console.column + 1, console.width);
      return;
    case 0x1D:
      console.column = std::max(console.column - 1, 1);
      return;
    case 0x1E:
      console.row = std::max(console.row - 1, 1);
      return;
    case 0x1F:
      console.row = std::min(console.row + 1, WindowBottom());
      return;
    default:
      break;
  }
  WriteCell(byte);
  if (console.column >= console.width) {
    console.movePending = true;
  } else {
    ++console.column;
  }
}

bool NeedsFreshLine(size_t length, int column, bool atLineStart) {
  size_t left = static_cast<size_t>(std::max(console.width - column + 1, 0));
  return (length > left || length >= 256) && !atLineStart;
}

void FailOutput(platform::HostError error) {
  if (console.failuresIgnored || console.onOutputFailure == nullptr) return;
  console.onOutputFailure(error);
}

void WriteHeld() {
  console.held = false;
  if (const platform::HostError error = platform::FlushStdout()) FailOutput(error);
}

// The text joins what is held; all of it is written once the oldest has
// waited for the deadline, so a pipe or a log follows the run without a
// write per print.
void EmitStream(std::string_view bytes) {
  if (const platform::HostError error = platform::WriteStdout(bytes)) FailOutput(error);
  if (!console.held) {
    console.held = true;
    console.heldTimed = false;
  }
  if (--console.printsUntilLook > 0) return;
  const int64_t now = platform::SteadyMicroseconds();
  if (!console.heldTimed) {
    console.heldTimed = true;
    platform::NoteDraw(console.pacing, now, true);
  }
  if (platform::DrawDue(console.pacing, now, console.printsUntilLook)) WriteHeld();
}

// `lineEnd` ends the text when it is not empty; every other line end is
// written as CR LF.
void PrintLineOutput(std::string_view text, std::string_view lineEnd) {
  std::string& out = console.streamBytes;
  out.clear();
  auto breakLine = [&](std::string_view end = "\r\n") {
    out += end;
    console.streamColumn = 0;
  };
  if (NeedsFreshLine(text.size(), console.streamColumn + 1, console.streamColumn == 0)) breakLine();
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      breakLine();
    } else if (c == '\t') {
      out += c;
      console.streamColumn = (console.streamColumn / 8 + 1) * 8;
    } else {
      out += c;
      ++console.streamColumn;
    }
  }
  if (!lineEnd.empty()) breakLine(lineEnd);
  EmitStream(out);
}

void PrintScreen(std::string_view text, bool lineEnd) {
  if (console.scrollFirst) {
    console.scrollFirst = false;
    platform::ScrollUp(0, WindowBottom() - 1, kTextAttribute);
    console.row = WindowBottom();
    // The run's first row is this one, even when the first thing printed
    // is a line end that scrolls it up at once.
    PlaceHardwareCursor();
  }
  bool atLineStart = console.column == 1 && !console.movePending;
  if (NeedsFreshLine(text.size(), console.column, atLineStart)) {
    NewLine();
  }
  for (char c : text) PutScreenByte(static_cast<uint8_t>(c));
  if (lineEnd) NewLine();
  PlaceHardwareCursor();
  platform::MirrorScreen(false);
}

void PrintText(std::string_view text, std::string_view lineEnd) {
  if (console.lineOutput) {
    PrintLineOutput(text, lineEnd);
  } else {
    PrintScreen(text, !lineEnd.empty());
  }
}

}  // namespace

void StartConsole(OutputFailure onOutputFailure) {
  int row = 0, column = 0;
  platform::GetCursor(row, column);
  console = ConsoleState();
  console.onOutputFailure = onOutputFailure;
  console.width = platform::VideoColumns();
  console.rows = platform::VideoRows();
  console.row = row + 1;
  console.column = column + 1;
  // A plain terminal takes the console text as a file would.
  console.lineOutput = platform::StdoutRedirected() || platform::PlainTerminal();
  console.scrollFirst = !console.lineOutput && console.row >= console.rows;
  console.printsUntilLook = platform::StartPacing(console.pacing, platform::SteadyMicroseconds());
}

void Print(std::string_view text) {
  PrintText(text, {});
}

void PrintLine(std::string_view text) {
  PrintText(text, "\r\n");
}

void PrintOwnLine(std::string_view text) {
  PrintText(text, platform::HostLineEnd());
}

void FlushConsole() {
  if (!console.lineOutput) {
    platform::MirrorScreen(true);
  } else if (console.held) {
    WriteHeld();
  }
}

void IgnoreOutputFailures() {
  console.failuresIgnored = true;
}

int16_t CursorRow() {
  if (console.movePending) {
    return static_cast<int16_t>(console.row >= WindowBottom() ? WindowBottom() : console.row + 1);
  }
  return static_cast<int16_t>(console.row);
}

void PlaceHardwareCursor() {
  platform::SetCursor(console.row - 1, console.column - 1);
}

}  // namespace common
