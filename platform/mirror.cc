// The mirror's skeleton, the same on every host: when to look and draw, what
// the terminal shows, where the run's rows stand on it, and how they are laid
// out again when the terminal changed under them. What a draw sends, and how
// the terminal is asked, is the host terminal's (host_terminal.h).
#include "platform/mirror.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "platform/draw_pacing.h"
#include "platform/screen.h"

namespace platform {
namespace {

constexpr int kMaxSide = 255;     // the BIOS answers sizes in bytes
constexpr int kRedrawsAtEnd = 8;  // a resize storm cannot hold the run's end up longer

// Where the run's rows stand: until the first resize or return every screen
// row r is terminal row r + offset; from then on (laidOut) the rows from
// `first` on are laid out from terminal row `top`, wrapped at the width.
struct RowPlace {
  int columns = 0;  // the terminal's size
  int rows = 0;
  bool laidOut = false;
  int offset = 0;
  int first = 0;  // the screen row of the run's first row
  int top = 0;
};

struct Mirror {
  HostTerminal* terminal = nullptr;
  bool open = false;    // the screen is mirrored
  bool plain = false;   // a plain terminal: console text goes as lines
  bool broken = false;  // the terminal stopped taking output
  ScreenImage shown;    // what the terminal shows, as far as we drew it
  ScreenImage model;    // the screen as last drawn
  // The terminal is as large as the screen or larger than 255 rows until the
  // first resize or return.
  RowPlace place;
  // The terminal may no longer show the rows where they were drawn: after a
  // resize, a stop or a spell in the background.
  bool moved = false;
  // Of those, back from a stop or the background: the shell may have
  // written meanwhile, the cursor then below its lines.
  bool returned = false;
  bool drewLive = false;  // something reached the terminal as a drawing
  bool resized = false;   // the terminal had another size at a draw than before
  // The screen's cursor as the last draw that reached the terminal left it
  // there, carried up by the window's scrolls since.
  int drawnRow = 0;
  int drawnColumn = 0;
  int64_t (*clock)() = nullptr;
  DrawPacing pacing;
};

// Hot: MirrorScreen(false) runs once per line copied and only counts this down.
int64_t callsUntilLook = kClosedSkip;
Mirror mirror;

int64_t Now() {
  return mirror.clock != nullptr ? mirror.clock() : SteadyMicroseconds();
}

// Terminal rows that screen rows from..to take, wrapped at the width.
int LaidHeight(const RowPlace& place, const ScreenImage& model, int from, int to) {
  int height = 0;
  for (int row = from; row <= to; ++row) height += RowHeight(model, row, place.columns);
  return height;
}

// Rows from..rows - 1 of the image blank.
void BlankRowsFrom(ScreenImage& image, int from) {
  const ScreenImage blank = MakeBlankImage(image.columns, 1);
  for (int row = std::max(from, 0); row < image.rows; ++row)
    std::copy(blank.cells.begin(), blank.cells.end(),
              image.cells.begin() + static_cast<std::ptrdiff_t>(row) * image.columns * 2);
}

// The run's rows on `base`, the terminal's image: laid out, or each screen
// row at its place. Below laid-out rows nothing is the run's or the
// shell's: what an earlier size left there goes.
ScreenImage PlaceScreen(const RowPlace& place, const ScreenImage& model, const ScreenImage& base) {
  if (place.laidOut) {
    ScreenImage laid = LayRows(model, place.first, place.top, base);
    BlankRowsFrom(laid, place.top + LaidHeight(place, model, place.first, model.cursorRow));
    return laid;
  }
  if (place.offset == 0 && model.columns == base.columns && model.rows == base.rows) return model;
  ScreenImage placed = base;
  const int columns = std::min(model.columns, base.columns);
  for (int row = 0; row < model.rows && row + place.offset < base.rows; ++row)
    std::copy_n(
        model.cells.begin() + static_cast<std::ptrdiff_t>(row) * model.columns * 2, columns * 2,
        placed.cells.begin() + static_cast<std::ptrdiff_t>(row + place.offset) * base.columns * 2);
  placed.cursorRow = std::min(model.cursorRow + place.offset, base.rows - 1);
  placed.cursorColumn = std::min(model.cursorColumn, base.columns - 1);
  return placed;
}

// Follows the run's first row, which the window's scrolls carry up and the
// cursor may move above; laid-out rows keep their terminal rows through a
// scroll and gain rows above for the cursor. Rows that the scroll took off
// the screen's top stay on the terminal, as they would on one that scrolled
// them: the laid-out rows start below them.
void TrackFirstRow(RowPlace& place, int scrolled, int bottom, const ScreenImage& previous,
                   const ScreenImage& model) {
  int carried = place.first;
  if (scrolled > 0 && bottom >= place.first) {
    if (place.laidOut && scrolled > place.first && previous.rows == model.rows)
      place.top +=
          LaidHeight(place, previous, place.first, std::min(scrolled - 1, previous.cursorRow));
    carried = std::max(place.first - scrolled, 0);
  }
  int first = std::min(FirstUsedRow(), model.cursorRow);
  if (place.laidOut && first < carried) place.top -= LaidHeight(place, model, first, carried - 1);
  place.first = first;
}

// Lines the laid-out rows must scroll the terminal so that they stay above
// its bottom row, which stays free; `top` follows. The scroll takes the
// rows above into the terminal's history, the run's own too, as a
// terminal scrolls its lines: from there it brings them back when it gets
// higher again.
int MakeRoom(RowPlace& place, const ScreenImage& model) {
  const int height = LaidHeight(place, model, place.first, model.cursorRow);
  const int scroll = std::clamp(place.top + height - (place.rows - 1), 0, place.rows);
  place.top -= scroll;
  if (place.top + height > place.rows - 1) place.top = place.rows - 1 - height;
  return scroll;
}

// `image` is on the terminal now, as far as the draw that made it reached it.
void Show(DrawResult result, ScreenImage image) {
  mirror.shown = std::move(image);
  if (result == DrawResult::kNothingSent) return;
  mirror.drewLive = true;
  // A terminal that stops taking output is dropped rather than failing the
  // run: the screen the program writes to never fails either.
  if (result == DrawResult::kLost) mirror.broken = true;
}

// Draws the run's rows afresh after a resize or a return, where the terminal
// now has them: in place when the cursor is where it was left, around the
// cursor after a resize (the terminal kept it on the run's row), or below
// what the shell wrote in between.
void Reanchor(const ScreenImage& model) {
  RowPlace& place = mirror.place;
  const int oldColumns = place.columns, oldRows = place.rows;
  mirror.terminal->ReadSize(place.columns, place.rows);
  int row = std::min(mirror.shown.cursorRow, place.rows - 1);
  int column = mirror.shown.cursorColumn;
  // The size the cells have with the cursor's answer goes before the size
  // told, which may still be the old one.
  const bool known = mirror.terminal->AskCursor(row, column, place.columns, place.rows);
  const bool sizeChanged = place.columns != oldColumns || place.rows != oldRows;
  if (sizeChanged) mirror.resized = true;
  // Too small to draw on: looked at again at each draw until it is not.
  if (place.columns < 1 || place.rows < mirror.terminal->LeastDrawnRows()) return;
  row = std::clamp(row, 0, place.rows - 1);
  const bool untouched = !sizeChanged && known && row == mirror.shown.cursorRow &&
                         column == mirror.shown.cursorColumn && mirror.drewLive;
  // Resized while stopped, the cursor is the shell's unless it stands in
  // the column where the terminal would have kept the run's.
  const bool shellsCursor = mirror.returned && column != mirror.drawnColumn % place.columns;
  mirror.moved = false;
  mirror.returned = false;
  if (untouched && !place.laidOut) {
    ScreenImage placed = PlaceScreen(place, model, mirror.shown);
    const DrawResult result =
        mirror.terminal->DrawRows(placed, place.first + place.offset, placed.cursorRow, 0);
    Show(result, std::move(placed));
    return;
  }
  if (!untouched) {
    place.laidOut = true;
    if (sizeChanged && !shellsCursor) {
      // The cursor's row is the row the last draw left the cursor on: the
      // rows before it are laid out above, wrapped at the new width.
      place.top = row - LaidHeight(place, model, place.first, mirror.drawnRow - 1) -
                  mirror.drawnColumn / place.columns;
      // A terminal that got no smaller brought back from its history what
      // it keeps there, the cursor moving down with it: rows that would
      // still stand above its top are lost there, and are drawn from its
      // top row down instead, the cursor below them.
      if (place.columns >= oldColumns && place.rows >= oldRows) place.top = std::max(place.top, 0);
    } else {
      place.top = known && column > 0 ? row + 1 : row;
    }
  }
  // Room for every row above the bottom one, which stays free. The rows
  // above the run's are the shell's and left as they are; those below are
  // drawn blank, as a draw made for another size may have left something.
  const int scroll = MakeRoom(place, model);
  ScreenImage laid =
      LayRows(model, place.first, place.top, MakeBlankImage(place.columns, place.rows));
  const DrawResult result = mirror.terminal->DrawRows(laid, place.top, place.rows - 1, scroll);
  Show(result, std::move(laid));
}

// The rows that the scroll moves on the terminal move in its image too, the
// cells beside and below the screen's with them; the screen goes on top.
void DrawScrolled(const ScreenImage& model, const TerminalScroll& scroll) {
  ScreenImage base = mirror.shown;
  ScrollRows(base, scroll.lines, scroll.top, scroll.bottom);
  ScreenImage placed = PlaceScreen(mirror.place, model, base);
  const DrawResult result = mirror.terminal->DrawChange(mirror.shown, placed, scroll);
  Show(result, std::move(placed));
}

// Whether the run may draw now; notes when the terminal may no longer show
// the rows where they were drawn: resized, back from a stop, or held in the
// background, where the shell may write meanwhile.
DrawAccess TakeAccess() {
  const DrawAccess access = mirror.terminal->PrepareDraw();
  if (access == DrawAccess::kHold) mirror.moved = mirror.returned = true;
  if (access != DrawAccess::kDraw) return access;
  const TerminalChange change = mirror.terminal->TakeChange();
  if (change != TerminalChange::kNone) mirror.moved = true;
  if (change == TerminalChange::kReturned) mirror.returned = true;
  return access;
}

void Draw(int64_t now) {
  const bool changed = mirror.terminal->Changed(true);
  int bottom = 0;
  int scrolled = TakeScrolledLines(bottom);
  if (scrolled > 0 && bottom >= mirror.drawnRow)
    mirror.drawnRow = std::max(mirror.drawnRow - scrolled, 0);
  if (scrolled == 0 && !changed && !mirror.moved && ScreenMatches(mirror.model)) {
    NoteDraw(mirror.pacing, now, false);
    return;
  }
  NoteDraw(mirror.pacing, now, true);
  ScreenImage model = TakeScreenImage();
  TrackFirstRow(mirror.place, scrolled, bottom, mirror.model, model);
  const DrawAccess access = TakeAccess();
  if (access == DrawAccess::kLost) {
    mirror.broken = true;
    return;
  }
  if (access == DrawAccess::kHold) {
    mirror.model = std::move(model);
    return;
  }
  RowPlace& place = mirror.place;
  if (!mirror.moved && (place.columns < 1 || place.rows < mirror.terminal->LeastDrawnRows())) {
    mirror.model = std::move(model);
    return;
  }
  if (mirror.moved) {
    Reanchor(model);
  } else if (place.laidOut) {
    // Rows that would reach the bottom row scroll the terminal up instead.
    DrawScrolled(model, {MakeRoom(place, model), 0, place.rows - 1});
  } else {
    DrawScrolled(model, mirror.terminal->ReplayedScroll(scrolled, place.offset,
                                                        bottom + place.offset, place.rows));
  }
  if (!mirror.moved) {
    mirror.drawnRow = model.cursorRow;
    mirror.drawnColumn = model.cursorColumn;
  }
  mirror.model = std::move(model);
}

void LookAndDraw(bool force) {
  if (!mirror.open || mirror.broken) {
    callsUntilLook = kClosedSkip;
    return;
  }
  int64_t now = Now();
  if (!force && !DrawDue(mirror.pacing, now, callsUntilLook) && !mirror.terminal->Changed(false))
    return;
  Draw(now);
}

// The terminal, `columns` x `rows`, shows what it showed, the cursor where
// the screen's `model` has it: only cells the program changes are drawn,
// against a first image of blanks.
void StartMirror(int columns, int rows, const ScreenImage& model) {
  mirror.open = true;
  mirror.place.columns = columns;
  mirror.place.rows = rows;
  mirror.shown = MakeBlankImage(columns, rows);
  mirror.shown.cursorRow = std::min(model.cursorRow + mirror.place.offset, rows - 1);
  mirror.shown.cursorColumn = model.cursorColumn;
  mirror.model = model;
  mirror.place.first = model.cursorRow;
  mirror.drawnRow = model.cursorRow;
  mirror.drawnColumn = model.cursorColumn;
  callsUntilLook = StartPacing(mirror.pacing, Now());
}

void ReleaseMirror() {
  mirror.terminal = nullptr;
  mirror.open = false;
  mirror.broken = false;
  mirror.plain = false;
  callsUntilLook = kClosedSkip;
}

}  // namespace

TerminalKind OpenMirror(HostTerminal& terminal, bool drawable, int& columns, int& rows,
                        int& cursorRow, int& cursorColumn, int64_t (*clock)()) {
  mirror = Mirror();
  mirror.terminal = &terminal;
  mirror.clock = clock;
  callsUntilLook = kClosedSkip;
  int terminalColumns = 80, terminalRows = 25;
  terminal.ReadSize(terminalColumns, terminalRows);
  if (!drawable || terminalColumns < kLeastLiveColumns || terminalRows < kLeastLiveRows) {
    // Lines as to a file, as wide as the terminal.
    mirror.plain = true;
    columns = std::min(terminalColumns, kMaxSide);
    rows = 25;
    cursorRow = rows - 1;
    cursorColumn = 0;
    return TerminalKind::kPlain;
  }
  int row = terminalRows - 1, column = 0;
  // Started in the background: nothing is drawn until the run is in front.
  if (TakeAccess() == DrawAccess::kDraw)
    terminal.AskCursor(row, column, terminalColumns, terminalRows);
  columns = std::min(terminalColumns, kMaxSide);
  rows = std::min(terminalRows, kMaxSide);
  row = std::clamp(row, 0, terminalRows - 1);
  // A terminal of more than 255 rows holds the screen from the cursor's row
  // down, or in its lowest 255 rows when the cursor is lower.
  mirror.place.offset = std::min(row, terminalRows - rows);
  cursorRow = row - mirror.place.offset;
  cursorColumn = std::clamp(column, 0, columns - 1);
  ScreenImage model = MakeBlankImage(columns, rows);
  model.cursorRow = cursorRow;
  model.cursorColumn = cursorColumn;
  StartMirror(terminalColumns, terminalRows, model);
  mirror.shown.cursorColumn = column;
  return TerminalKind::kLive;
}

bool PlainTerminal() {
  return mirror.plain;
}

bool LiveTerminal() {
  return mirror.open;
}

void MirrorScreen(bool force) {
  if (!force && --callsUntilLook > 0) return;
  LookAndDraw(force);
}

// A terminal may reflow its cells to a new size some time before it tells
// the run of it: after a run that saw a resize, the end asks the terminal
// where its cursor and its far corner are, and lays the rows out afresh
// when they are not where the last draw put them.
void CheckCellsAtEnd() {
  if (!mirror.resized || mirror.moved || mirror.terminal->PrepareDraw() != DrawAccess::kDraw)
    return;
  const RowPlace& place = mirror.place;
  int row = mirror.shown.cursorRow, column = mirror.shown.cursorColumn;
  int columns = place.columns, rows = place.rows;
  if (!mirror.terminal->AskCursor(row, column, columns, rows)) return;
  if (columns != place.columns || rows != place.rows || row != mirror.shown.cursorRow ||
      column != mirror.shown.cursorColumn)
    mirror.moved = true;
}

// Laid-out rows too many for the terminal, or left above its top by a
// resize, stand there where the run's draws never put them: the terminal's
// history holds what it showed there before, stale or another row's. At
// the end they go there as a run's lines would: drawn from the first down,
// a screenful at a time, each scrolled off before the next; the cursor's
// row may then take the bottom row when the cursor stands at its start, as
// the prompt's.
void PushRowsAboveTop() {
  const RowPlace& place = mirror.place;
  const ScreenImage& model = mirror.model;
  if (!place.laidOut || mirror.moved || mirror.broken ||
      place.rows < mirror.terminal->LeastDrawnRows())
    return;
  const int height = LaidHeight(place, model, place.first, model.cursorRow);
  if (place.top >= 0 && height < place.rows) return;  // all in view, above the bottom row
  const int last = place.rows - (model.cursorColumn == 0 ? 0 : 1) - height;
  const ScreenImage blank = MakeBlankImage(place.columns, place.rows);
  const ScreenImage deeper = MakeBlankImage(place.columns, place.rows + 1);
  for (int top = 0, scroll = 0; !mirror.broken;) {
    ScreenImage laid = LayRows(model, place.first, top, blank);
    if (top <= last) {
      const DrawResult result = mirror.terminal->DrawRows(laid, 0, place.rows - 1, scroll);
      Show(result, std::move(laid));
      return;
    }
    // A screenful ends with the last screen row it holds whole, so that a
    // row goes into the history wrapped as the terminal wraps its lines;
    // only a row taller than the terminal is cut at its bottom.
    const std::vector<uint8_t> continued = LayRows(model, place.first, top, deeper).continued;
    int whole = place.rows - 1;
    while (whole >= 0 && continued[static_cast<size_t>(whole) + 1] != 0) --whole;
    const int drawn = whole >= 0 ? whole : place.rows - 1;
    const DrawResult result = mirror.terminal->DrawRows(laid, 0, drawn, scroll);
    Show(result, std::move(laid));
    scroll = std::min(drawn + 1, top - last);
    top -= scroll;
  }
}

void CloseMirror() {
  if (mirror.open && !mirror.broken) {
    mirror.terminal->WaitToWrite();
    try {
      CheckCellsAtEnd();
      Draw(Now());
      // A change that came while the last draw was planned or sent is drawn
      // again, at the size the terminal has then.
      for (int again = 0;
           again < kRedrawsAtEnd && mirror.open && !mirror.broken && mirror.terminal->Changed(true);
           ++again)
        Draw(Now());
      PushRowsAboveTop();
      mirror.terminal->FinishDrawing(mirror.shown, mirror.place.first);
    } catch (const std::bad_alloc&) {
      // No memory for the last image: the way out needs none.
      mirror.terminal->Leave(mirror.shown);
    }
  }
  ReleaseMirror();
}

void AbandonMirror() {
  if (mirror.open && !mirror.broken) mirror.terminal->Leave(mirror.shown);
  ReleaseMirror();
}

int RowAfterRun(const ScreenImage& shown) {
  const int row = shown.cursorRow + (shown.cursorColumn > 0 ? 1 : 0);
  return std::min(row, shown.rows - 1);
}

}  // namespace platform
