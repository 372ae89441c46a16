#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/screen.h"

namespace platform {
namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kDefaultAttribute = 0x07;
constexpr int kUnknown = -1;  // the terminal's cursor is somewhere we do not track

// Glyphs of 01h to 1Fh: what the PC shows for these bytes in screen memory.
constexpr const char* kLowGlyphs[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                        "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                        "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};

constexpr const char* kHighGlyphs[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",  // 80h
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",  // 90h
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",  // A0h
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",  // B0h
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",  // C0h
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",  // D0h
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",  // E0h
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0"};

constexpr std::array<char, 95> MakePrintable() {
  std::array<char, 95> chars{};
  for (int i = 0; i < 95; ++i) chars[i] = static_cast<char>(0x20 + i);
  return chars;
}
constexpr std::array<char, 95> kPrintable = MakePrintable();

// The PC numbers its colours blue-green-red, ANSI red-green-blue.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What the terminal is doing while the render output is replayed.
struct Pen {
  int row;
  int column;
  uint8_t attribute;
};

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

void AppendSgr(std::string& out, uint8_t attribute) {
  if (attribute == kDefaultAttribute) {
    out += "\x1b[0m";
    return;
  }
  int foreground = kAnsiColour[attribute & 7] + ((attribute & 0x08) ? 90 : 30);
  int background = kAnsiColour[(attribute >> 4) & 7] + 40;
  out += "\x1b[0;";
  AppendNumber(out, foreground);
  out += ';';
  AppendNumber(out, background);
  if (attribute & 0x80) out += ";5";
  out += 'm';
}

void MoveTo(std::string& out, Pen& pen, int row, int column) {
  if (pen.row == row && pen.column == column) return;
  if (pen.row == row && column > pen.column) {
    // Stepping over cells leaves what the terminal shows there alone.
    out += "\x1b[";
    if (column - pen.column > 1) AppendNumber(out, column - pen.column);
    out += 'C';
  } else {
    out += "\x1b[";
    AppendNumber(out, row + 1);
    out += ';';
    AppendNumber(out, column + 1);
    out += 'H';
  }
  pen.row = row;
  pen.column = column;
}

// Rows 0..bottom scroll up `lines` inside a scrolling region, as the BIOS
// scroll did; the rows below the region stay put.
void AppendScroll(std::string& out, int lines, int bottom) {
  out += "\x1b[1;";
  AppendNumber(out, bottom + 1);
  out += "r\x1b[";
  AppendNumber(out, bottom + 1);
  out += ";1H";
  for (int i = 0; i < lines; ++i)
    out +=
        "\x1b"
        "D";
  out += "\x1b[r";
}

ScreenImage MakeBlankImage(int columns, int rows) {
  ScreenImage image;
  image.columns = columns;
  image.rows = rows;
  image.cells.resize(static_cast<size_t>(columns) * rows * 2);
  for (size_t i = 0; i + 1 < image.cells.size(); i += 2) {
    image.cells[i] = kBlank;
    image.cells[i + 1] = kDefaultAttribute;
  }
  return image;
}

void ShiftRowsUp(ScreenImage& image, int lines, int bottom) {
  const size_t rowBytes = static_cast<size_t>(image.columns) * 2;
  auto first = image.cells.begin();
  auto last = first + static_cast<std::ptrdiff_t>((bottom + 1) * rowBytes);
  auto keep = first + static_cast<std::ptrdiff_t>(lines * rowBytes);
  std::copy(keep, last, first);
  for (auto it = last - static_cast<std::ptrdiff_t>(lines * rowBytes); it != last; it += 2) {
    it[0] = kBlank;
    it[1] = kDefaultAttribute;
  }
}

bool SameShape(const ScreenImage& a, const ScreenImage& b) {
  return a.columns == b.columns && a.rows == b.rows && a.cells.size() == b.cells.size() &&
         b.cells.size() == static_cast<size_t>(b.columns) * b.rows * 2;
}

// ---- The live terminal -------------------------------------------------

constexpr int64_t kDrawIntervalUs = 30000;
constexpr int64_t kIdleLookUs = 1000;  // after a look that found nothing to draw
constexpr int64_t kBatchCalls = 64;
constexpr int64_t kClosedSkip = int64_t{1} << 62;
constexpr int kReplyTimeoutMs = 250;
constexpr int kMaxSide = 255;  // the BIOS answers sizes in bytes

struct Mirror {
  bool open = false;
  bool broken = false;  // the terminal stopped taking output
  int outFd = -1;       // where the drawing goes: standard output
  int ttyFd = -1;       // the controlling terminal, for replies and keys
  bool haveSaved = false;
  termios saved{};    // the mode found at start, put back at the end
  ScreenImage shown;  // what the terminal shows, as far as we drew it
  int64_t (*clock)() = nullptr;
  int64_t nextDraw = 0;
  int64_t lastLook = 0;
  int64_t callsPerLook = 1;
};

// Hot: MirrorScreen(false) runs once per line copied and only counts this down.
int64_t callsUntilLook = kClosedSkip;
Mirror mirror;

int64_t SteadyMicroseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t Now() {
  return mirror.clock != nullptr ? mirror.clock() : SteadyMicroseconds();
}

// A terminal that stops taking output is dropped rather than failing the run:
// the screen the program writes to never fails either.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      mirror.broken = true;
      return;
    }
  }
}

ScreenImage TakeScreenImage() {
  ScreenImage image;
  image.columns = VideoColumns();
  image.rows = VideoRows();
  image.cells = ScreenCells();
  GetCursor(image.cursorRow, image.cursorColumn);
  return image;
}

bool ScreenMatches(const ScreenImage& image) {
  int row = 0, column = 0;
  GetCursor(row, column);
  return row == image.cursorRow && column == image.cursorColumn &&
         image.columns == VideoColumns() && image.rows == VideoRows() &&
         image.cells == ScreenCells();
}

void Draw(int64_t now) {
  int bottom = 0;
  int scrolled = TakeScrolledLines(bottom);
  if (scrolled == 0 && ScreenMatches(mirror.shown)) {
    mirror.nextDraw = now + kIdleLookUs;
    return;
  }
  ScreenImage image = TakeScreenImage();
  std::string bytes = RenderScreen(mirror.shown, image, scrolled, bottom);
  mirror.shown = std::move(image);
  mirror.nextDraw = now + kDrawIntervalUs;
  WriteAll(mirror.outFd, bytes);
}

void LookAndDraw(bool force) {
  if (!mirror.open || mirror.broken) {
    callsUntilLook = kClosedSkip;
    return;
  }
  int64_t now = Now();
  if (!force) {
    // When 64 calls take less than a millisecond, only every 64th looks at
    // the clock; slower callers look every time, so a change after a quiet
    // spell shows at once.
    int64_t elapsed = now - mirror.lastLook;
    callsUntilLook = elapsed * kBatchCalls < mirror.callsPerLook * 1000 ? kBatchCalls : 1;
    mirror.callsPerLook = callsUntilLook;
    mirror.lastLook = now;
    if (now < mirror.nextDraw) return;
  }
  Draw(now);
}

void StartMirror(int outFd, int columns, int rows, int cursorRow, int cursorColumn) {
  mirror.open = true;
  mirror.outFd = outFd;
  // The terminal's content is unknown and stays: only cells the program
  // changes are drawn, against a first image of blanks.
  mirror.shown = MakeBlankImage(columns, rows);
  mirror.shown.cursorRow = cursorRow;
  mirror.shown.cursorColumn = cursorColumn;
  mirror.nextDraw = 0;
  // As if the last look was long ago: the first calls are taken as slow ones.
  mirror.lastLook = Now() - kDrawIntervalUs;
  mirror.callsPerLook = 1;
  callsUntilLook = 1;
}

// True when `fd` is our controlling terminal, the one /dev/tty reads from.
bool IsControllingTerminal(int fd) {
  pid_t session = tcgetsid(fd);
  return session != -1 && session == getsid(0);
}

// Parses "ESC [ row ; column R" anywhere in the bytes; 0-based results.
bool FindCursorReply(const std::string& bytes, int& row, int& column) {
  for (size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    int values[2] = {0, 0};
    int index = 0;
    bool digits = false;
    size_t i = at + 2;
    for (; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c >= '0' && c <= '9' && values[index] < 10000) {
        values[index] = values[index] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && index == 0 && digits) {
        index = 1;
        digits = false;
      } else {
        break;
      }
    }
    if (i < bytes.size() && bytes[i] == 'R' && index == 1 && digits) {
      row = values[0] - 1;
      column = values[1] - 1;
      return true;
    }
  }
  return false;
}

// Asks the terminal where its cursor is, with echo off so the reply never
// shows; the reply is read here, not left on the input.
bool AskCursorPosition(int& row, int& column) {
  termios quiet = mirror.saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(mirror.ttyFd, TCSANOW, &quiet) != 0) return false;
  WriteAll(mirror.outFd, "\x1b[6n");
  std::string reply;
  bool found = false;
  int64_t deadline = SteadyMicroseconds() + kReplyTimeoutMs * 1000;
  while (!found) {
    int64_t left = (deadline - SteadyMicroseconds()) / 1000;
    if (left <= 0) break;
    pollfd p{mirror.ttyFd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[64];
    ssize_t n = read(mirror.ttyFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply.append(buffer, static_cast<size_t>(n));
    found = FindCursorReply(reply, row, column);
  }
  return found;
}

int OpenControllingTerminal() {
  if (mirror.ttyFd < 0) mirror.ttyFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  return mirror.ttyFd;
}

}  // namespace

std::string_view Cp437Glyph(uint8_t byte) {
  if (byte < 0x20) return kLowGlyphs[byte];
  if (byte < 0x7F) return {&kPrintable[byte - 0x20], 1};
  if (byte == 0x7F) return "⌂";
  return kHighGlyphs[byte - 0x80];
}

std::string RenderScreen(const ScreenImage& shown, const ScreenImage& now, int scrolledLines,
                         int scrollBottom) {
  std::string out;
  Pen pen{shown.cursorRow, shown.cursorColumn, kDefaultAttribute};
  ScreenImage base;
  const ScreenImage* from = &shown;
  if (!SameShape(shown, now)) {
    // A screen of another size: nothing of the old image can be trusted.
    base = MakeBlankImage(now.columns, now.rows);
    from = &base;
  } else if (scrolledLines > 0 && scrollBottom >= 1 && scrollBottom < now.rows) {
    int lines = std::min(scrolledLines, scrollBottom + 1);
    base = shown;
    ShiftRowsUp(base, lines, scrollBottom);
    from = &base;
    AppendScroll(out, lines, scrollBottom);
    pen.row = kUnknown;
  }
  for (int row = 0; row < now.rows; ++row) {
    for (int column = 0; column < now.columns; ++column) {
      size_t at = (static_cast<size_t>(row) * now.columns + column) * 2;
      uint8_t ch = now.cells[at];
      uint8_t attribute = now.cells[at + 1];
      if (ch == from->cells[at] && attribute == from->cells[at + 1]) continue;
      MoveTo(out, pen, row, column);
      if (pen.attribute != attribute) {
        AppendSgr(out, attribute);
        pen.attribute = attribute;
      }
      out += Cp437Glyph(ch);
      // After the last column the terminal waits to wrap; a fresh move
      // clears that, so the next cell always gets an absolute one.
      if (++pen.column >= now.columns) pen.row = kUnknown;
    }
  }
  if (pen.attribute != kDefaultAttribute) AppendSgr(out, kDefaultAttribute);
  MoveTo(out, pen, now.cursorRow, now.cursorColumn);
  return out;
}

bool OpenTerminal(int& columns, int& rows, int& cursorRow, int& cursorColumn) {
  if (isatty(1) != 1) return false;
  CloseTerminal();
  winsize size{};
  columns = 80;
  rows = 25;
  if (ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = std::min<int>(size.ws_col, kMaxSide);
    rows = std::clamp<int>(size.ws_row, 2, kMaxSide);
  }
  cursorRow = rows - 1;
  cursorColumn = 0;
  mirror.outFd = 1;
  mirror.clock = nullptr;
  int tty = OpenControllingTerminal();
  // A run in the background must not touch the terminal's mode or read from
  // it (the job would be stopped); it only draws.
  if (tty >= 0 && tcgetpgrp(tty) == getpgrp() && tcgetattr(tty, &mirror.saved) == 0) {
    mirror.haveSaved = true;
    int row = 0, column = 0;
    // Only a reply from the terminal we draw on tells where we draw.
    if (IsControllingTerminal(1) && AskCursorPosition(row, column)) {
      cursorRow = std::clamp(row, 0, rows - 1);
      cursorColumn = std::clamp(column, 0, columns - 1);
    }
    // Keys typed during the run must not echo into the mirrored screen (nor
    // a late reply), and Ctrl-C is a key, not a signal to a calling script;
    // the line discipline is kept otherwise.
    termios run = mirror.saved;
    run.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ISIG);
    tcsetattr(tty, TCSANOW, &run);
  }
  StartMirror(1, columns, rows, cursorRow, cursorColumn);
  return true;
}

void OpenTestTerminal(int fd, int64_t (*clock)()) {
  mirror = Mirror();
  mirror.clock = clock;
  int row = 0, column = 0;
  GetCursor(row, column);
  StartMirror(fd, VideoColumns(), VideoRows(), row, column);
}

void MirrorScreen(bool force) {
  if (!force && --callsUntilLook > 0) return;
  LookAndDraw(force);
}

void CloseTerminal() {
  if (!mirror.open) return;
  try {
    if (!mirror.broken) Draw(Now());
  } catch (const std::bad_alloc&) {
    // Out of memory for the last image: the rest needs none.
  }
  if (!mirror.broken) {
    int row = 0, column = 0;
    GetCursor(row, column);
    char tail[48];
    int length =
        std::snprintf(tail, sizeof tail, "\x1b[r\x1b[0m\x1b[?25h\x1b[%d;%dH", row + 1, column + 1);
    if (length > 0) WriteAll(mirror.outFd, std::string_view(tail, static_cast<size_t>(length)));
  }
  mirror.open = false;
  callsUntilLook = kClosedSkip;
  if (mirror.ttyFd >= 0) {
    // Drops what was typed or answered during the run, then puts the mode
    // back; a run in the background never changed either.
    if (mirror.haveSaved) {
      tcsetattr(mirror.ttyFd, TCSAFLUSH, &mirror.saved);
      tcflush(mirror.ttyFd, TCIFLUSH);
    }
    close(mirror.ttyFd);
    mirror.ttyFd = -1;
  }
  mirror.haveSaved = false;
  mirror.broken = false;
}

void RestoreTerminalInSignal() {
  // Only async-signal-safe calls: the run is being cut off mid-step.
  if (mirror.outFd >= 0 && mirror.open) {
    static const char kReset[] = "\x1b[r\x1b[0m\x1b[?25h\r\n";
    ssize_t ignored = write(mirror.outFd, kReset, sizeof kReset - 1);
    (void)ignored;
  }
  if (mirror.ttyFd >= 0 && mirror.haveSaved) tcsetattr(mirror.ttyFd, TCSANOW, &mirror.saved);
}

bool InForeground() {
  int tty = OpenControllingTerminal();
  return tty >= 0 && tcgetpgrp(tty) == getpgrp();
}

void DiscardTypeAhead() {
  int tty = OpenControllingTerminal();
  if (tty >= 0) tcflush(tty, TCIFLUSH);
}

void WaitForKey() {
  MirrorScreen(true);
  int tty = OpenControllingTerminal();
  termios before{};
  if (tty < 0 || tcgetattr(tty, &before) != 0) return;
  termios raw = before;
  // Ctrl-C is a key like any other here, not a signal.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(tty, TCSANOW, &raw) != 0) return;
  char key = 0;
  ssize_t n;
  do {
    n = read(tty, &key, 1);
  } while (n < 0 && errno == EINTR);
  if (n == 1 && key == '\x1b') {
    // A function key arrives as several bytes; take the rest of it too.
    char rest[16];
    pollfd p{tty, POLLIN, 0};
    while (poll(&p, 1, 30) > 0 && read(tty, rest, sizeof rest) > 0) {
    }
  }
  tcsetattr(tty, TCSANOW, &before);
}

}  // namespace platform
