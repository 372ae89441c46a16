// The machine's text screen and the BIOS video answers about it.
//
// There is one screen per process: a buffer of cells (character byte, then
// attribute byte, row after row, as in text-mode video memory), a hardware
// cursor, and an adapter profile that decides what the BIOS queries answer.
// The screen knows nothing of who shows it: when standard output is a
// terminal, the mirror of terminal.h reads it from there; otherwise it is an
// invisible 80 x 25.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

enum class Adapter { kMda, kHercules, kCga, kEgaColor, kEgaMono, kVga };

// What the BIOS and the hardware answer on one kind of display adapter.
struct AdapterProfile {
  uint8_t crtPortLow;      // BIOS data byte 0040:0063 (B4h = monochrome controller)
  uint8_t equipment;       // BIOS data byte 0040:0010
  bool herculesToggle;     // bit 7 of port 3BAh changes between reads
  uint8_t combinationAl;   // AL after INT 10h AX=1A00h (1Ah when supported)
  uint8_t combinationBl;   // BL after it: active display code
  uint8_t egaBl;           // BL after INT 10h AH=12h BL=10h (stays 10h without an EGA)
  uint8_t egaBh;           // BH after it: 0 colour mode, 1 monochrome mode
  uint8_t egaCl;           // CL after it: switch settings
  uint8_t videoMode;       // INT 10h AH=0Fh: 3 colour text, 7 monochrome text
  uint16_t screenSegment;  // where the visible page lives: B000h or B800h
};

AdapterProfile ProfileFor(Adapter adapter);

// Replaces the screen with a blank one (spaces in attribute 7) of the given
// size, cursor and adapter. Used at start and by tests.
void ResetScreen(int columns, int rows, int cursorRow, int cursorColumn,
                 const AdapterProfile& profile);
const AdapterProfile& CurrentProfile();

// BIOS video services; rows and columns are 0-based here, as in the BIOS.
int VideoColumns();
int VideoRows();
uint8_t VideoMode();
void GetCursor(int& row, int& column);
void SetCursor(int row, int column);
// INT 10h AH=06h for one line over full-width rows top..bottom: the rows move
// up, the bottom one is filled with blanks in the attribute.
void ScrollUp(int top, int bottom, uint8_t attribute);
// INT 10h AX=1A00h and AH=12h BL=10h.
void QueryDisplayCombination(uint8_t& al, uint8_t& bl);
void QueryEgaInformation(uint8_t& bh, uint8_t& bl, uint8_t& cl);
uint8_t ReadBiosDataByte(uint16_t offset);  // segment 0040h
uint8_t ReadPort(uint16_t port);            // 3BAh and 3DAh
void DisableInterrupts();
void EnableInterrupts();

// Text-mode video memory of one segment: the visible page for the profile's
// segment, a scratch area that nobody sees for any other. Its size is
// columns x rows x 2 bytes.
std::span<uint8_t> VideoMemory(uint16_t segment);

// The visible page, for rendering and for tests.
const std::vector<uint8_t>& ScreenCells();

// Scrolls of rows 0..bottom done since the last call; the terminal mirror
// replays them as real scrolls instead of redrawing the rows. -1 when scrolls
// of different regions were mixed: then only the cells can be compared.
int TakeScrolledLines(int& bottom);

// The highest row the cursor has been on since the reset, carried up by the
// scrolls of its region: where the program's own text begins.
int FirstUsedRow();

}  // namespace platform
