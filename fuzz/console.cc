// Console printing into the in-memory screen: whatever bytes are printed, on
// whatever screen size and start position, the cursor stays inside the
// window and the bottom row is never written.
//
// Input: columns, rows, cursor row, cursor column, adapter, then print calls,
// each a flag byte (bit 0: with a line end, bit 1: 200 bytes longer), a length
// byte and that many bytes of text.
#include "common/console.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"

namespace {

constexpr int kAdapters = 6;

std::string captured;  // screen output must never reach standard output

[[noreturn]] void Fail(const char* what, int call) {
  std::fprintf(stderr, "console: %s after print %d\n", what, call);
  std::abort();
}

uint8_t TakeByte(std::string_view& input) {
  if (input.empty()) return 0;
  uint8_t byte = static_cast<uint8_t>(input[0]);
  input.remove_prefix(1);
  return byte;
}

bool BottomRowBlank(int columns, int rows) {
  const std::vector<uint8_t>& cells = platform::ScreenCells();
  const size_t start = static_cast<size_t>(rows - 1) * columns * 2;
  for (size_t at = start; at < start + static_cast<size_t>(columns) * 2; at += 2)
    if (cells[at] != ' ' || cells[at + 1] != 0x07) return false;
  return true;
}

void CheckScreen(int columns, int rows, int call) {
  int row = 0, column = 0;
  platform::GetCursor(row, column);
  if (row < 0 || row > rows - 2) Fail("the hardware cursor left the window's rows", call);
  if (column < 0 || column >= columns) Fail("the hardware cursor left the columns", call);
  int16_t consoleRow = common::CursorRow();
  if (consoleRow < 1 || consoleRow > rows - 1) Fail("CursorRow left the window", call);
  if (!BottomRowBlank(columns, rows)) Fail("the bottom row was written", call);
  if (!captured.empty()) Fail("screen output reached standard output", call);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  int columns = 20 + TakeByte(input) % 113;  // 20 to 132
  int rows = 3 + TakeByte(input) % 58;       // 3 to 60
  int row = TakeByte(input) % rows;          // the last row too: it scrolls first
  int column = TakeByte(input) % columns;
  auto adapter = static_cast<platform::Adapter>(TakeByte(input) % kAdapters);
  platform::ResetScreen(columns, rows, row, column, platform::ProfileFor(adapter));
  captured.clear();
  platform::UseTestConsole(false, true, &captured);
  common::StartConsole(common::ReportOutputFailure);
  for (int call = 1; !input.empty(); ++call) {
    uint8_t flags = TakeByte(input);
    size_t length = TakeByte(input) + ((flags & 2) != 0 ? 200 : 0);
    std::string_view text = input.substr(0, length);
    input.remove_prefix(text.size());
    if ((flags & 1) != 0) {
      common::PrintLine(text);
    } else {
      common::Print(text);
    }
    CheckScreen(columns, rows, call);
  }
  return 0;
}
