#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/render.h"
#include "platform/screen.h"

namespace platform {
namespace {

constexpr int64_t kDrawIntervalUs = 30000;
constexpr int64_t kIdleLookUs = 1000;  // after a look that found nothing to draw
constexpr int64_t kBatchCalls = 64;
constexpr int64_t kClosedSkip = int64_t{1} << 62;
constexpr int kReplyTimeoutMs = 250;
constexpr int64_t kLateReplyUs = 1'000'000;  // a reply later than this is not waited for
constexpr int kKeyPollMs = 100;
constexpr int kMaxSide = 255;  // the BIOS answers sizes in bytes

// ---- What the signal handlers share with the run ---------------------------
//
// Handlers read only sig_atomic_t flags and data that was complete before the
// flag that lets them use it was set.

enum WantedMode : int { kNoMode = 0, kRunMode = 1, kKeyMode = 2 };

struct Modes {
  termios saved{};  // the user's mode, put back at every end and stop
  termios run{};    // echo and the signal keys off, line input kept
  termios key{};    // also no line input: the key wait
};
Modes modes;
volatile sig_atomic_t ttyFd = -1;     // the controlling terminal
volatile sig_atomic_t haveModes = 0;  // modes is filled in
volatile sig_atomic_t wantedMode = kNoMode;
volatile sig_atomic_t modeTaken = 0;      // ours is on the terminal now
volatile sig_atomic_t continues = 0;      // SIGCONTs so far
volatile sig_atomic_t resized = 0;        // a SIGWINCH not acted on yet
volatile sig_atomic_t plainLineOpen = 0;  // plain output ended in the middle of a line

// What an end by signal writes: reset colours and region, show the cursor
// and put it below the run's last row. Rewritten by each draw into the buffer
// that is not live, then made live by its index.
struct EndBytes {
  char bytes[48];
  size_t size;
};
EndBytes endBytes[2];
volatile sig_atomic_t liveEnd = -1;  // -1 while nothing is drawn live

constexpr int kHandled[] = {SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH};

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kHandled) sigaddset(&set, signalNumber);
  return set;
}

bool ForegroundNow() {
  int tty = ttyFd;
  return tty >= 0 && tcgetpgrp(tty) == getpgrp();
}

// Standard output is the controlling terminal, so job control decides when
// the run may write to it; any other terminal is always written to.
volatile sig_atomic_t outputUnderJobControl = 0;

bool MayWriteToTerminal() {
  return !outputUnderJobControl || ForegroundNow();
}

void SetDisposition(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = HandledSignals();  // one mask for all: no handler interrupts another
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

void PutModeBackInSignal() {
  if (modeTaken) {
    tcsetattr(ttyFd, TCSANOW, &modes.saved);
    modeTaken = 0;
  }
}

void TakeModeInSignal() {
  if (haveModes && wantedMode != kNoMode && !modeTaken && ForegroundNow()) {
    tcsetattr(ttyFd, TCSANOW, wantedMode == kKeyMode ? &modes.key : &modes.run);
    modeTaken = 1;
  }
}

// Leaves the terminal as an end does: colours and region reset, the cursor
// shown and below the run's rows (or a plain line ended), so what the shell
// writes next starts on a row of its own.
void LeaveTerminalInSignal() {
  int end = liveEnd;
  if (end >= 0 && MayWriteToTerminal()) {
    ssize_t ignored = write(1, endBytes[end].bytes, endBytes[end].size);
    (void)ignored;
  } else if (plainLineOpen && MayWriteToTerminal()) {
    ssize_t ignored = write(1, "\r\n", 2);
    (void)ignored;
  }
}

// SIGTERM, SIGHUP: the run ends at once, as users expect of kill,
// but with the terminal mode back and the cursor below the run's rows.
void OnEnd(int signalNumber) {
  PutModeBackInSignal();
  LeaveTerminalInSignal();
  SetDisposition(signalNumber, SIG_DFL);
  raise(signalNumber);  // delivered as the handler returns
}

// SIGTSTP, SIGTTIN, SIGTTOU: the user's mode goes back before the stop; the
// run's comes back with SIGCONT.
void OnStop(int signalNumber) {
  int savedErrno = errno;
  PutModeBackInSignal();
  if (signalNumber == SIGTSTP) LeaveTerminalInSignal();
  SetDisposition(signalNumber, SIG_DFL);
  raise(signalNumber);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signalNumber);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);  // stops here until SIGCONT
  SetDisposition(signalNumber, OnStop);
  errno = savedErrno;
}

void OnContinue(int) {
  int savedErrno = errno;
  continues = continues + 1;
  TakeModeInSignal();
  errno = savedErrno;
}

void OnResize(int) {
  resized = 1;
}

// ---- The terminal mode, from the run ---------------------------------------

// Changes of the mode are made with the handled signals held off, so a stop
// never finds the flags and the terminal disagreeing.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set = HandledSignals();
    sigprocmask(SIG_BLOCK, &set, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

int OpenControllingTerminal() {
  if (ttyFd < 0) ttyFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  return ttyFd;
}

// The user's mode is read the first time the run has the terminal, as less
// does: later the terminal may hold the shell's mode or ours.
bool SaveModes() {
  if (haveModes) return true;
  termios saved{};
  if (tcgetattr(ttyFd, &saved) != 0) return false;
  modes.saved = saved;
  // Keys typed during the run must not echo into the mirrored screen (nor a
  // late reply), and Ctrl-C is a key, not a signal to a calling script; the
  // line discipline is kept otherwise.
  modes.run = saved;
  modes.run.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ISIG);
  modes.key = modes.run;
  modes.key.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  modes.key.c_cc[VMIN] = 1;
  modes.key.c_cc[VTIME] = 0;
  haveModes = 1;
  return true;
}

// Puts the wanted mode on the terminal when the run is in the foreground;
// in the background the terminal's mode is not ours to change.
void TakeWantedMode() {
  SignalsHeld held;
  if (wantedMode == kNoMode || !ForegroundNow() || !SaveModes()) return;
  tcsetattr(ttyFd, TCSANOW, wantedMode == kKeyMode ? &modes.key : &modes.run);
  modeTaken = 1;
}

void WantMode(WantedMode wanted) {
  {
    SignalsHeld held;
    wantedMode = wanted;
    modeTaken = 0;  // taken again below, in the new form
  }
  TakeWantedMode();
}

// Puts the user's mode back; with `flush` what was typed or answered during
// the run goes too.
void ReleaseMode(bool flush) {
  SignalsHeld held;
  wantedMode = kNoMode;
  if (modeTaken) {
    tcsetattr(ttyFd, flush ? TCSAFLUSH : TCSANOW, &modes.saved);
    if (flush) tcflush(ttyFd, TCIFLUSH);
    modeTaken = 0;
  }
}

// ---- The mirror ------------------------------------------------------------

struct Mirror {
  bool open = false;    // the screen is mirrored
  bool plain = false;   // a plain terminal: console text goes as lines
  bool broken = false;  // the terminal stopped taking output
  bool test = false;    // a test terminal: always in front, no mode, no replies
  int outFd = -1;       // where the drawing goes: standard output
  Charset charset = Charset::kUtf8;
  int columns = 0;  // the terminal's size
  int rows = 0;
  ScreenImage shown;  // what the terminal shows, as far as we drew it
  ScreenImage model;  // the screen as last drawn
  // Until the first resize or return every screen row r is terminal row
  // r + offset (the terminal is as large as the screen, or larger than 255
  // rows). From then on the rows from `first` on are laid out from terminal
  // row `top`, wrapped at the terminal's width.
  bool laidOut = false;
  int offset = 0;
  int first = 0;  // the screen row of the run's first row
  int top = 0;
  // The terminal may no longer show the rows where they were drawn: after a
  // resize, a stop or a spell in the background.
  bool moved = false;
  int seenContinues = 0;
  bool drewLive = false;  // something reached the terminal as a drawing
  bool replyOutstanding = false;
  int64_t askedAt = 0;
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

void AppendNumber(char*& at, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) *at++ = digits[--count];
}

// The end bytes for the cursor just drawn: the row below it, or its own row
// when the cursor stands at the start of one.
void UpdateEndBytes() {
  int row = mirror.shown.cursorRow + (mirror.shown.cursorColumn > 0 ? 1 : 0);
  row = std::min(row, mirror.rows - 1);
  int next = liveEnd == 0 ? 1 : 0;
  char* at = endBytes[next].bytes;
  const char kReset[] = "\x1b[r\x1b[0m\x1b[?25h\x1b[";
  std::memcpy(at, kReset, sizeof kReset - 1);
  at += sizeof kReset - 1;
  AppendNumber(at, row + 1);
  std::memcpy(at, ";1H", 3);
  at += 3;
  endBytes[next].size = static_cast<size_t>(at - endBytes[next].bytes);
  liveEnd = next;
}

// Draws the bytes that make the terminal show `image`.
void Show(std::string_view bytes, ScreenImage image) {
  mirror.shown = std::move(image);
  if (bytes.empty()) return;
  WriteAll(mirror.outFd, bytes);
  mirror.drewLive = true;
  UpdateEndBytes();
}

// Parses "ESC [ row ; column R" anywhere in the bytes; 0-based results.
bool FindCursorReply(std::string_view bytes, int& row, int& column) {
  for (size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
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

// Reads from the terminal, without line input, until a cursor reply shows or
// the deadline passes; the bytes read are gone from the input either way.
bool ReadCursorReply(int64_t deadline, int& row, int& column) {
  termios quiet = wantedMode == kKeyMode ? modes.key : modes.run;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(ttyFd, TCSANOW, &quiet) != 0) return false;
  // In a fixed buffer: this also runs on the way out of a run that has no
  // memory left. Keys typed in between may push the reply along; the last
  // bytes read stay, where a reply still arriving stands.
  constexpr size_t kKept = 32;
  constexpr size_t kReadSize = 64;
  char reply[kKept + kReadSize];
  size_t have = 0;
  bool found = false;
  while (!found) {
    int64_t left = (deadline - SteadyMicroseconds()) / 1000;
    if (left <= 0) break;
    pollfd p{ttyFd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if (have > kKept) {
      std::memmove(reply, reply + have - kKept, kKept);
      have = kKept;
    }
    ssize_t n = read(ttyFd, reply + have, kReadSize);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
    found = FindCursorReply({reply, have}, row, column);
  }
  TakeWantedMode();
  if (found) mirror.replyOutstanding = false;
  return found;
}

// True when `fd` is our controlling terminal, the one /dev/tty reads from.
bool IsControllingTerminal(int fd) {
  pid_t session = tcgetsid(fd);
  return session != -1 && session == getsid(0);
}

// Asks the terminal where its cursor is, with echo off so the reply never
// shows; the reply is read here, not left on the input. A reply that does
// not come in time is read away before the terminal is handed back.
bool AskCursorPosition(int& row, int& column) {
  if (mirror.test || !modeTaken || !IsControllingTerminal(mirror.outFd)) return false;
  WriteAll(mirror.outFd, "\x1b[6n");
  int64_t asked = SteadyMicroseconds();
  if (ReadCursorReply(asked + kReplyTimeoutMs * 1000, row, column)) return true;
  mirror.replyOutstanding = true;
  mirror.askedAt = asked;
  return false;
}

void ReadLateReply() {
  if (!mirror.replyOutstanding || !modeTaken) return;
  int row = 0, column = 0;
  ReadCursorReply(mirror.askedAt + kLateReplyUs, row, column);
  mirror.replyOutstanding = false;
}

bool ReadSize(int& columns, int& rows) {
  winsize size{};
  if (ioctl(mirror.outFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

// The run's rows from `first` on the terminal: each screen row at its place,
// or laid out and wrapped.
ScreenImage PlaceScreen(const ScreenImage& model, const ScreenImage& base) {
  if (mirror.laidOut) return LayRows(model, mirror.first, mirror.top, base);
  if (mirror.offset == 0 && model.columns == base.columns && model.rows == base.rows) return model;
  ScreenImage placed = base;
  const int columns = std::min(model.columns, base.columns);
  for (int row = 0; row < model.rows && row + mirror.offset < base.rows; ++row)
    std::copy_n(
        model.cells.begin() + static_cast<std::ptrdiff_t>(row) * model.columns * 2, columns * 2,
        placed.cells.begin() + static_cast<std::ptrdiff_t>(row + mirror.offset) * base.columns * 2);
  placed.cursorRow = std::min(model.cursorRow + mirror.offset, base.rows - 1);
  placed.cursorColumn = std::min(model.cursorColumn, base.columns - 1);
  return placed;
}

int LaidHeight(const ScreenImage& model, int from, int to) {
  int height = 0;
  for (int row = from; row <= to; ++row) height += RowHeight(model, row, mirror.columns);
  return height;
}

// Follows the run's first row, which the window's scrolls carry up and the
// cursor may move above; laid-out rows keep their terminal rows through a
// scroll and gain rows above for the cursor.
void TrackFirstRow(int scrolled, int bottom, const ScreenImage& model) {
  int carried = mirror.first;
  if (scrolled > 0 && bottom >= mirror.first) carried = std::max(mirror.first - scrolled, 0);
  int first = std::min(FirstUsedRow(), model.cursorRow);
  if (mirror.laidOut && first < carried) mirror.top -= LaidHeight(model, first, carried - 1);
  mirror.first = first;
}

// Draws the run's rows afresh after a resize or a return, where the terminal
// now has them: in place when the cursor is where it was left, around the
// cursor after a resize (the terminal kept it on the run's row), or below
// what the shell wrote in between.
void Reanchor(const ScreenImage& model) {
  const int oldColumns = mirror.columns, oldRows = mirror.rows;
  ReadSize(mirror.columns, mirror.rows);
  const bool sizeChanged = mirror.columns != oldColumns || mirror.rows != oldRows;
  int row = std::min(mirror.shown.cursorRow, mirror.rows - 1);
  int column = mirror.shown.cursorColumn;
  const bool known = AskCursorPosition(row, column);
  const bool untouched = !sizeChanged && known && row == mirror.shown.cursorRow &&
                         column == mirror.shown.cursorColumn && mirror.drewLive;
  mirror.moved = false;
  if (untouched && !mirror.laidOut) {
    ScreenImage placed = PlaceScreen(model, mirror.shown);
    std::string bytes =
        RedrawRows(placed, mirror.first + mirror.offset, placed.cursorRow, 0, mirror.charset);
    Show(bytes, std::move(placed));
    return;
  }
  if (!untouched) {
    mirror.laidOut = true;
    if (sizeChanged) {
      mirror.top = row - LaidHeight(model, mirror.first, model.cursorRow - 1) -
                   model.cursorColumn / mirror.columns;
    } else {
      mirror.top = known && column > 0 ? row + 1 : row;
    }
  }
  const int height = LaidHeight(model, mirror.first, model.cursorRow);
  // Room for every row above the bottom one, which stays free.
  int scroll = std::clamp(mirror.top + height - (mirror.rows - 1), 0, std::max(mirror.top, 0));
  mirror.top -= scroll;
  if (mirror.top + height > mirror.rows - 1) mirror.top = mirror.rows - 1 - height;
  ScreenImage laid =
      LayRows(model, mirror.first, mirror.top, MakeBlankImage(mirror.columns, mirror.rows));
  std::string bytes = RedrawRows(laid, mirror.top, mirror.top + height - 1, scroll, mirror.charset);
  Show(bytes, std::move(laid));
}

// Whether the run may draw now; notes a stop or a resize for the next draw.
bool MayDraw() {
  if (mirror.test) return true;
  if (!MayWriteToTerminal()) {
    mirror.moved = true;
    return false;
  }
  if (!modeTaken) TakeWantedMode();
  if (continues != mirror.seenContinues) {
    mirror.seenContinues = continues;
    mirror.moved = true;
  }
  if (resized) {
    resized = 0;
    mirror.moved = true;
  }
  return true;
}

void Draw(int64_t now) {
  const bool signalled = resized || continues != mirror.seenContinues;
  int bottom = 0;
  int scrolled = TakeScrolledLines(bottom);
  if (scrolled == 0 && !signalled && !mirror.moved && ScreenMatches(mirror.model)) {
    mirror.nextDraw = now + kIdleLookUs;
    return;
  }
  mirror.nextDraw = now + kDrawIntervalUs;
  ScreenImage model = TakeScreenImage();
  TrackFirstRow(scrolled, bottom, model);
  if (!MayDraw()) {
    mirror.model = std::move(model);
    return;
  }
  if (mirror.columns < 1 || mirror.rows < 2) return;
  if (mirror.moved) {
    Reanchor(model);
  } else if (mirror.laidOut) {
    // Rows that would reach the bottom row scroll the terminal up instead.
    int height = LaidHeight(model, mirror.first, model.cursorRow);
    int scroll = std::clamp(mirror.top + height - (mirror.rows - 1), 0, std::max(mirror.top, 0));
    mirror.top -= scroll;
    if (mirror.top + height > mirror.rows - 1) mirror.top = mirror.rows - 1 - height;
    ScreenImage base = mirror.shown;
    ScrollRows(base, scroll, 0, mirror.rows - 1);
    ScreenImage laid = PlaceScreen(model, base);
    std::string bytes = RenderScreen(mirror.shown, laid, scroll, mirror.rows - 1, mirror.charset);
    Show(bytes, std::move(laid));
  } else {
    ScreenImage placed = PlaceScreen(model, mirror.shown);
    std::string bytes = RenderScreen(mirror.shown, placed, scrolled, bottom + mirror.offset,
                                     mirror.charset, mirror.offset);
    Show(bytes, std::move(placed));
  }
  mirror.model = std::move(model);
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
    if (now < mirror.nextDraw && !resized && continues == mirror.seenContinues) return;
  }
  Draw(now);
}

void StartMirror(int outFd, int columns, int rows, const ScreenImage& model) {
  mirror.open = true;
  mirror.outFd = outFd;
  mirror.columns = columns;
  mirror.rows = rows;
  // The terminal's content is unknown and stays: only cells the program
  // changes are drawn, against a first image of blanks.
  mirror.shown = MakeBlankImage(columns, rows);
  mirror.shown.cursorRow = std::min(model.cursorRow + mirror.offset, rows - 1);
  mirror.shown.cursorColumn = model.cursorColumn;
  mirror.model = model;
  mirror.first = model.cursorRow;
  mirror.seenContinues = continues;
  mirror.nextDraw = 0;
  // As if the last look was long ago: the first calls are taken as slow ones.
  mirror.lastLook = Now() - kDrawIntervalUs;
  mirror.callsPerLook = 1;
  callsUntilLook = 1;
}

// The character set of the user's locale. The program itself keeps the C
// locale: its character rules are DOS's, not the user's.
Charset LocaleCharset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string before = current != nullptr ? current : "C";
  Charset charset = Charset::kAscii;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr &&
        (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0))
      charset = Charset::kUtf8;
  }
  std::setlocale(LC_CTYPE, before.c_str());
  return charset;
}

// TERM unset, empty or "dumb": a terminal that takes text and line ends only.
bool DumbTerminal() {
  const char* term = std::getenv("TERM");
  return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

}  // namespace

void InstallSignalHandlers() {
  // Ctrl-C never interrupts; a closed pipe is a write failure, not a signal.
  for (int ignored : {SIGINT, SIGQUIT, SIGPIPE}) SetDisposition(ignored, SIG_IGN);
  struct Handler {
    int signalNumber;
    void (*handler)(int);
  };
  const Handler handlers[] = {{SIGTERM, OnEnd},    {SIGHUP, OnEnd},   {SIGTSTP, OnStop},
                              {SIGTTIN, OnStop},   {SIGTTOU, OnStop}, {SIGCONT, OnContinue},
                              {SIGWINCH, OnResize}};
  for (const Handler& h : handlers) {
    // Asked first, so a signal the caller ignored (nohup) stays ignored
    // without a moment of being handled.
    struct sigaction old {};
    if (sigaction(h.signalNumber, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    SetDisposition(h.signalNumber, h.handler);
  }
}

TerminalKind OpenTerminal(int& columns, int& rows, int& cursorRow, int& cursorColumn) {
  if (isatty(1) != 1) return TerminalKind::kNone;
  CloseTerminal();
  mirror = Mirror();
  mirror.outFd = 1;
  mirror.charset = LocaleCharset();
  OpenControllingTerminal();
  outputUnderJobControl = ttyFd >= 0 && IsControllingTerminal(1);
  int terminalColumns = 80, terminalRows = 25;
  ReadSize(terminalColumns, terminalRows);
  WantMode(kRunMode);
  if (DumbTerminal() || terminalColumns < kLeastLiveColumns || terminalRows < kLeastLiveRows) {
    // Lines as to a file, as wide as the terminal.
    mirror.plain = true;
    columns = std::min(terminalColumns, kMaxSide);
    rows = 25;
    cursorRow = rows - 1;
    cursorColumn = 0;
    return TerminalKind::kPlain;
  }
  columns = std::min(terminalColumns, kMaxSide);
  rows = std::min(terminalRows, kMaxSide);
  int row = terminalRows - 1, column = 0;
  if (!MayWriteToTerminal()) {
    // Started in the background: nothing is drawn until the run is in front.
    mirror.moved = true;
  } else {
    AskCursorPosition(row, column);
  }
  row = std::clamp(row, 0, terminalRows - 1);
  // A terminal of more than 255 rows holds the screen from the cursor's row
  // down, or in its lowest 255 rows when the cursor is lower.
  mirror.offset = std::min(row, terminalRows - rows);
  cursorRow = row - mirror.offset;
  cursorColumn = std::clamp(column, 0, columns - 1);
  ScreenImage model = MakeBlankImage(columns, rows);
  model.cursorRow = cursorRow;
  model.cursorColumn = cursorColumn;
  StartMirror(1, terminalColumns, terminalRows, model);
  mirror.shown.cursorColumn = column;
  return TerminalKind::kLive;
}

bool PlainTerminal() {
  return mirror.plain;
}

Charset TerminalCharset() {
  return mirror.charset;
}

std::string PlainTerminalText(std::string_view bytes) {
  // No mirror looks at the terminal here: a run brought to the foreground
  // takes its mode with its next line.
  if (wantedMode != kNoMode && !modeTaken) TakeWantedMode();
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    if (c == '\r' || c == '\n' || c == '\t' || (byte >= 0x20 && byte < 0x7F)) {
      text += c;
    } else {
      text += GlyphIn(mirror.charset, byte);
    }
  }
  if (!bytes.empty()) plainLineOpen = bytes.back() != '\n';
  return text;
}

void OpenTestTerminal(int fd, int64_t (*clock)()) {
  mirror = Mirror();
  mirror.test = true;
  mirror.clock = clock;
  ScreenImage screen = TakeScreenImage();
  StartMirror(fd, screen.columns, screen.rows, screen);
  // The terminal shows blanks: a screen that already holds text is drawn.
  mirror.model = MakeBlankImage(screen.columns, screen.rows);
}

void MirrorScreen(bool force) {
  if (!force && --callsUntilLook > 0) return;
  LookAndDraw(force);
}

namespace {

void DrawLastTime() {
  Draw(Now());
  if (mirror.test || MayWriteToTerminal()) {
    std::string tail = "\x1b[r\x1b[0m\x1b[?25h\x1b[";
    tail += std::to_string(mirror.shown.cursorRow + 1) + ';' +
            std::to_string(mirror.shown.cursorColumn + 1) + 'H';
    WriteAll(mirror.outFd, tail);
  } else {
    // In the background the rows cannot be drawn where they belong: what
    // the run shows goes out as text, as any background job's output.
    ScreenImage model = TakeScreenImage();
    int last = model.cursorRow;
    if (model.cursorColumn == 0 && last > mirror.first) --last;
    WriteAll(mirror.outFd, "\r\n" + PlainRows(model, mirror.first, last, mirror.charset));
  }
}

// The mirror closed; what was typed or answered during the run dropped and
// the user's mode back (a run in the background never changed either).
void ReleaseTerminal() {
  mirror.open = false;
  liveEnd = -1;
  callsUntilLook = kClosedSkip;
  if (!mirror.test && ttyFd >= 0) ReleaseMode(true);
  mirror.broken = false;
  mirror.plain = false;
}

}  // namespace

void CloseTerminal() {
  if (mirror.open && !mirror.broken) {
    try {
      DrawLastTime();
    } catch (const std::bad_alloc&) {
      // No memory for the last image: the end bytes of the last draw need none.
      LeaveTerminalInSignal();
    }
  }
  if (!mirror.test && ttyFd >= 0) ReadLateReply();
  ReleaseTerminal();
}

void AbandonTerminal() {
  if (mirror.open && !mirror.broken) LeaveTerminalInSignal();
  ReleaseTerminal();
}

bool InForeground() {
  OpenControllingTerminal();
  return ForegroundNow();
}

void DiscardTypeAhead() {
  if (InForeground()) tcflush(ttyFd, TCIFLUSH);
}

void WaitForKey() {
  MirrorScreen(true);
  if (!InForeground()) return;
  const WantedMode before = static_cast<WantedMode>(static_cast<int>(wantedMode));
  // Ctrl-C is a key like any other here, not a signal.
  WantMode(kKeyMode);
  while (InForeground()) {
    if (!modeTaken) TakeWantedMode();  // back from a stop
    // A resize or a return shows on the report while it waits.
    if (resized || continues != mirror.seenContinues) MirrorScreen(true);
    pollfd p{ttyFd, POLLIN, 0};
    int ready = poll(&p, 1, kKeyPollMs);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0 || !modeTaken) continue;
    char key = 0;
    ssize_t n = read(ttyFd, &key, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n == 1 && key == '\x1b') {
      // A function key arrives as several bytes; take the rest of it too.
      char rest[16];
      pollfd more{ttyFd, POLLIN, 0};
      while (poll(&more, 1, 30) > 0 && read(ttyFd, rest, sizeof rest) > 0) {
      }
    }
    break;
  }
  if (before == kNoMode) {
    ReleaseMode(false);
  } else {
    WantMode(before);
  }
}

}  // namespace platform
