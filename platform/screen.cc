/*
 * Keeps one text screen in memory and answers video queries about it from an adapter profile.
 * ResetScreen sizes the cell buffers and sets cursor and profile; after that, callers move the
 * cursor, scroll, or write cells straight through the span from VideoMemory. Whoever shows the
 * screen reads the cells and cursor back and collects the scroll count, which collecting sets to
 * zero. All of it works on one shared state with no locking.
 */
#include "platform/screen.h"

#include <algorithm>

namespace platform {
namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kGrey = 0x07;

struct ScreenState {
  int columns = 80;
  int rows = 25;
  std::vector<uint8_t> cells = std::vector<uint8_t>(80 * 25 * 2, 0);
  std::vector<uint8_t> scratch = std::vector<uint8_t>(80 * 25 * 2, 0);
  int cursorRow = 24;
  int cursorColumn = 0;
  AdapterProfile profile = ProfileFor(Adapter::kVga);
  int scrolledLines = 0;
  int scrollBottom = 0;
  int firstUsedRow = 24;
  uint8_t port3ba = 0;
  uint8_t port3da = 0;
};

// The machine's one screen; it lives as long as the process, like video memory.
ScreenState& State() {
  static ScreenState state;
  return state;
}

// Cells are pairs of character and attribute, hence the step of two.
void FillBlank(std::vector<uint8_t>& cells) {
  for (size_t i = 0; i + 1 < cells.size(); i += 2) {
    cells[i] = kBlank;
    cells[i + 1] = kGrey;
  }
}

}  // namespace

// The fields of a row belong together: the monochrome cards pair port B4h with mode 7 and segment
// B000h, the colour ones D4h with mode 3 and B800h. An egaBl of 10h marks a card without the EGA
// function, which QueryEgaInformation relies on.
AdapterProfile ProfileFor(Adapter adapter) {
  // Answers as the BIOS of each card gives them. A BIOS without a function
  // leaves the registers as they were (AL 00h after AX=1A00h, BL 10h after
  // AH=12h BL=10h).
  switch (adapter) {
    case Adapter::kMda:
      return {0xB4, 0x30, false, 0x00, 0x00, 0x10, 0x00, 0x00, 7, 0xB000};
    case Adapter::kHercules:
      return {0xB4, 0x30, true, 0x00, 0x00, 0x10, 0x00, 0x00, 7, 0xB000};
    case Adapter::kCga:
      return {0xD4, 0x20, false, 0x00, 0x00, 0x10, 0x00, 0x00, 3, 0xB800};
    case Adapter::kEgaColor:
      return {0xD4, 0x20, false, 0x00, 0x00, 0x03, 0x00, 0x09, 3, 0xB800};
    case Adapter::kEgaMono:
      return {0xB4, 0x30, false, 0x00, 0x00, 0x03, 0x01, 0x0B, 7, 0xB000};
    case Adapter::kVga:
      break;
  }
  return {0xD4, 0x20, false, 0x1A, 0x08, 0x03, 0x00, 0x09, 3, 0xB800};
}

void ResetScreen(int columns, int rows, int cursorRow, int cursorColumn,
                 const AdapterProfile& profile) {
  ScreenState& s = State();
  // At least one column and two rows, so the upper bounds of the clamps here and in SetCursor
  // never fall below zero.
  s.columns = std::max(1, columns);
  s.rows = std::max(2, rows);
  s.cells.assign(static_cast<size_t>(s.columns) * s.rows * 2, 0);
  FillBlank(s.cells);
  // The scratch area gets the same size, so a caller may use the same offsets in either segment.
  s.scratch = s.cells;
  s.cursorRow = std::clamp(cursorRow, 0, s.rows - 1);
  s.cursorColumn = std::clamp(cursorColumn, 0, s.columns - 1);
  s.profile = profile;
  s.scrolledLines = 0;
  s.scrollBottom = 0;
  s.firstUsedRow = s.cursorRow;
}

const AdapterProfile& CurrentProfile() {
  return State().profile;
}

int VideoColumns() {
  return State().columns;
}
int VideoRows() {
  return State().rows;
}
uint8_t VideoMode() {
  return State().profile.videoMode;
}

void GetCursor(int& row, int& column) {
  row = State().cursorRow;
  column = State().cursorColumn;
}

// A position off the screen is pulled to the edge: row 30 of 25 becomes row 24. The first used row
// can only move up here, never down.
void SetCursor(int row, int column) {
  ScreenState& s = State();
  s.cursorRow = std::clamp(row, 0, s.rows - 1);
  s.cursorColumn = std::clamp(column, 0, s.columns - 1);
  s.firstUsedRow = std::min(s.firstUsedRow, s.cursorRow);
}

void ScrollUp(int top, int bottom, uint8_t attribute) {
  ScreenState& s = State();
  top = std::clamp(top, 0, s.rows - 1);
  bottom = std::clamp(bottom, top, s.rows - 1);
  const size_t rowBytes = static_cast<size_t>(s.columns) * 2;
  auto first = s.cells.begin() + static_cast<std::ptrdiff_t>(top * rowBytes);
  auto last = s.cells.begin() + static_cast<std::ptrdiff_t>((bottom + 1) * rowBytes);
  // The copy goes forward, which is right for overlapping ranges because the target lies before
  // the source. On an 80 x 25 screen scrolled whole, bytes 160 to 3999 move to 0, and the row from
  // 3840 on is then blanked.
  std::copy(first + static_cast<std::ptrdiff_t>(rowBytes), last, first);
  for (auto it = last - static_cast<std::ptrdiff_t>(rowBytes); it != last; it += 2) {
    it[0] = kBlank;
    it[1] = attribute;
  }
  // The program's first row travels up with its text until it reaches the top of the region, where
  // it stays.
  if (s.firstUsedRow >= top && s.firstUsedRow <= bottom)
    s.firstUsedRow = std::max(s.firstUsedRow - 1, top);
  // The mirror replays scrolls of one region; another region, or scrolls
  // mixed with a different one, are drawn as plain cell changes.
  if (top == 0 && (s.scrolledLines == 0 || s.scrollBottom == bottom)) {
    s.scrollBottom = bottom;
    ++s.scrolledLines;
  } else {
    s.scrolledLines = -1;
  }
}

void QueryDisplayCombination(uint8_t& al, uint8_t& bl) {
  al = State().profile.combinationAl;
  bl = State().profile.combinationBl;
}

void QueryEgaInformation(uint8_t& bh, uint8_t& bl, uint8_t& cl) {
  const AdapterProfile& p = State().profile;
  bl = p.egaBl;
  // Without the function, bh and cl keep what the caller had in them, as registers would.
  if (p.egaBl != 0x10) {
    bh = p.egaBh;
    cl = p.egaCl;
  }
}

// Offsets 63h and 64h are the low and high byte of one word, so D4h and 03h read together as port
// 03D4h.
uint8_t ReadBiosDataByte(uint16_t offset) {
  const AdapterProfile& p = State().profile;
  if (offset == 0x63) return p.crtPortLow;
  if (offset == 0x64) return 0x03;
  if (offset == 0x10) return p.equipment;
  return 0;
}

// Reading changes the state: successive reads of 3DAh give 1, 0, 1, so a loop that waits for the
// retrace bit to change comes to an end.
uint8_t ReadPort(uint16_t port) {
  ScreenState& s = State();
  if (port == 0x3BA) {
    // A Hercules card flips bit 7 with every vertical retrace; others keep it.
    if (s.profile.herculesToggle) s.port3ba ^= 0x80;
    return s.port3ba;
  }
  if (port == 0x3DA) {
    // Horizontal retrace comes and goes all the time on a colour card.
    s.port3da ^= 0x01;
    return s.port3da;
  }
  return 0xFF;
}

void DisableInterrupts() {}
void EnableInterrupts() {}

// The span points into the live buffers, so one taken before a ResetScreen must not be used after
// it.
std::span<uint8_t> VideoMemory(uint16_t segment) {
  ScreenState& s = State();
  if (segment == s.profile.screenSegment) return {s.cells.data(), s.cells.size()};
  return {s.scratch.data(), s.scratch.size()};
}

const std::vector<uint8_t>& ScreenCells() {
  return State().cells;
}

int TakeScrolledLines(int& bottom) {
  ScreenState& s = State();
  int lines = s.scrolledLines;
  bottom = s.scrollBottom;
  s.scrolledLines = 0;
  return lines;
}

int FirstUsedRow() {
  return State().firstUsedRow;
}

}  // namespace platform
