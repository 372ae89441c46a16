#include "splitter/screen_writer.h"

#include <span>

#include "platform/screen.h"

namespace splitter {

namespace {

constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kCgaStatusPort = 0x3DA;
constexpr uint16_t kMonoStatusPort = 0x3BA;
constexpr uint8_t kMonoController = 0xB4;
constexpr int kHerculesPolls = 32768;

enum AdapterClass : uint16_t {
  kUnknown = 0,
  kMonochrome = 1,
  kHercules = 2,
  kCombinationBios = 3,  // answers the display combination query
  kEga = 4,
  kColourGraphics = 5,
  kOtherColour = 6,
};

// The three words both routines share; zero at program start.
uint16_t screenSegment = 0;
uint16_t retracePort = 0;
uint16_t adapterClass = kUnknown;
// The row length from the video mode, asked once with the detection: the
// mode does not change under a running program, and PrintAt runs per line.
int screenColumns = 0;

// Bit 7 of the monochrome status port flips with every vertical retrace on
// a Hercules card and never on a plain monochrome adapter.
bool HerculesBitToggles() {
  uint8_t first = platform::ReadPort(kMonoStatusPort) & 0x80;
  for (int i = 0; i < kHerculesPolls; ++i) {
    if ((platform::ReadPort(kMonoStatusPort) & 0x80) != first) return true;
  }
  return false;
}

bool HasAnalogDisplay() {
  uint8_t al = 0, bl = 0;
  platform::QueryDisplayCombination(al, bl);
  return al == 0x1A && (bl == 7 || bl == 8);
}

// An EGA that answers settles it, unless its switches say it drives the
// monochrome side while the colour side may hold another card.
bool EgaSettlesIt() {
  uint8_t bh = 0, bl = 0x10, cl = 0;
  platform::QueryEgaInformation(bh, bl, cl);
  if (bl == 0x10) return false;
  return !((cl & 6) == 6 && bh != 0);
}

void SettleAdapter(AdapterClass found) {
  adapterClass = found;
}

void WriteCellsBackToBack(uint8_t* cells, std::string_view text, bool withAttribute,
                          uint8_t attribute) {
  const size_t count = text.size();
  const char* chars = text.data();
  if (withAttribute) {
    for (size_t i = 0; i < count; ++i) {
      cells[2 * i] = static_cast<uint8_t>(chars[i]);
      cells[2 * i + 1] = attribute;
    }
  } else {
    for (size_t i = 0; i < count; ++i) cells[2 * i] = static_cast<uint8_t>(chars[i]);
  }
}

// A colour graphics adapter shows snow unless each cell goes in during the
// horizontal retrace.
void WriteCellsInRetrace(uint8_t* cells, std::string_view text, bool withAttribute,
                         uint8_t attribute) {
  for (char c : text) {
    while (platform::ReadPort(retracePort) & 1) {
    }
    platform::DisableInterrupts();
    while (!(platform::ReadPort(retracePort) & 1)) {
    }
    cells[0] = static_cast<uint8_t>(c);
    if (withAttribute) cells[1] = attribute;
    platform::EnableInterrupts();
    cells += 2;
  }
}

}  // namespace

void DetectDisplay() {
  if (adapterClass != kUnknown) return;
  screenColumns = platform::VideoColumns();
  screenSegment = kColourSegment;
  retracePort = 0;
  bool monoController = platform::ReadBiosDataByte(0x63) == kMonoController;
  if (monoController) {
    screenSegment = kMonoSegment;
    if (HerculesBitToggles()) return SettleAdapter(kHercules);
  }
  if (HasAnalogDisplay()) return SettleAdapter(kCombinationBios);
  if (EgaSettlesIt()) return SettleAdapter(kEga);
  if (monoController) return SettleAdapter(kMonochrome);
  uint8_t al = 0, bl = 0;
  platform::QueryDisplayCombination(al, bl);
  if (al == 0) {
    retracePort = kCgaStatusPort;
    return SettleAdapter(kColourGraphics);
  }
  SettleAdapter(kOtherColour);
}

void PrintAt(std::string_view text, int row, int column, int attribute) {
  if (screenSegment == 0) DetectDisplay();
  if (text.empty()) return;
  std::span<uint8_t> memory = platform::VideoMemory(screenSegment);
  // Signed and wide, so a place above the screen or a wide mode cannot wrap.
  int64_t offset =
      (static_cast<int64_t>(row) - 1) * screenColumns * 2 + (static_cast<int64_t>(column) - 1) * 2;
  if (offset < 0) {
    // Cells before the buffer are skipped; the rest lands where it belongs.
    int64_t skipped = -offset / 2;
    if (skipped >= static_cast<int64_t>(text.size())) return;
    text.remove_prefix(static_cast<size_t>(skipped));
    offset += skipped * 2;
  }
  // Clipped at the end of the buffer.
  size_t room = static_cast<int64_t>(memory.size()) > offset
                    ? (memory.size() - static_cast<size_t>(offset)) / 2
                    : 0;
  if (text.size() > room) text = text.substr(0, room);
  uint8_t* cells = memory.data() + offset;
  bool withAttribute = (attribute & 0xFF) != 0xFF;
  uint8_t attributeByte = static_cast<uint8_t>(attribute);
  if (retracePort == 0) {
    WriteCellsBackToBack(cells, text, withAttribute, attributeByte);
  } else {
    WriteCellsInRetrace(cells, text, withAttribute, attributeByte);
  }
}

// The tests' seam, declared in splitter/testing.h alone.
void ResetDisplayDetection() {
  screenSegment = 0;
  retracePort = 0;
  adapterClass = kUnknown;
  screenColumns = 0;
}

}  // namespace splitter
