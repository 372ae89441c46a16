#include "splitter/copy_loop.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/files.h"
#include "common/line_io.h"
#include "common/number_text.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "splitter/line_counter.h"
#include "splitter/screen_writer.h"
#include "splitter/status_counter.h"

namespace splitter {

namespace {

constexpr int kPartChannel = 2;
constexpr int kGrey = 7;
constexpr int kCounterColumn = 15;
constexpr int kPartNameColumn = 16;
constexpr size_t kCounterField = 7;  // columns 15 to 21, before "of"

struct StatusDisplay {
  std::string statusLine;
  int statusRow = 0;
  int partRow = 0;  // the "Output file  -" row
  StatusCounter counter;
  std::string_view partName;  // the part being written
  // Kept current on screen while the copy runs; else shown once at its end,
  // and the rows its place would take hold other text meanwhile.
  bool live = false;
};

// A long file name makes the console wrap the status line over rows of
// its own above the part name.
int StatusRows(const std::string& statusLine) {
  const size_t columns = static_cast<size_t>(platform::VideoColumns());
  return std::max(static_cast<int>((statusLine.size() + columns - 1) / columns), 1);
}

// The status can be kept current only while all of it and the part name's
// row stay in the window above the bottom row; a taller one would scroll
// its counter off the top.
bool StatusFits(const std::string& statusLine) {
  return StatusRows(statusLine) + 1 <= platform::VideoRows() - 1;
}

// The status as the live screen ends up showing it: the counter in its
// field from column 15, "of" where it stands on screen.
std::string FinalStatusLine(const StatusDisplay& display) {
  std::string line = display.statusLine;
  const std::string_view counter = CounterText(display.counter);
  line.replace(kCounterColumn - 1, counter.size(), counter);
  return line;
}

// Where the rows are drawn live, a text too long for its row shows its end,
// which tells one part from the next, behind a mark; on a screen of its own
// a part name is cut at the row's end instead. Spilling onto the next row
// would leave letters behind "Finished!", or on the bottom row, which
// console output never clears.
constexpr std::string_view kCutMark = "...";

std::string CutAtFront(std::string_view text, size_t room) {
  if (text.size() <= room) return std::string(text);
  if (room <= kCutMark.size()) return std::string(text.substr(text.size() - room));
  return std::string(kCutMark) + std::string(text.substr(text.size() - (room - kCutMark.size())));
}

std::string PartNameOnRow(std::string_view name) {
  size_t room = static_cast<size_t>(std::max(platform::VideoColumns() - kPartNameColumn + 1, 0));
  if (platform::LiveTerminal()) return CutAtFront(name, room);
  return std::string(name.substr(0, std::min(name.size(), room)));
}

// The status line for the copy: on a live display one row, its file name
// cut at the front when the row is too short for all of it and the rest
// leaves room for the mark and a letter; else the whole line.
std::string StatusLineOnScreen(const std::string& fileName, int32_t totalLines) {
  std::string line = MakeStatusLine(fileName, totalLines);
  const size_t columns = static_cast<size_t>(platform::VideoColumns());
  const size_t fixed = line.size() - fileName.size();
  if (!platform::LiveTerminal() || line.size() <= columns || fixed + kCutMark.size() >= columns)
    return line;
  return MakeStatusLine(CutAtFront(fileName, columns - fixed), totalLines);
}

void ShowCount(StatusDisplay& display, int32_t lines) {
  AdvanceCounter(display.counter, lines);
  if (!display.live) return;
  PrintAt(CounterText(display.counter), display.statusRow, kCounterColumn, kGrey);
  platform::MirrorScreen(false);
}

// Copies up to `most` lines (all that are left for the largest value) and
// keeps the counter current; false when the input ended first. Runs of
// plain lines go in one piece, and the counter shows the last line of each.
bool CopyShare(int32_t most, std::string& line, StatusDisplay& display) {
  while (most > 0) {
    if (common::AtEnd(kInputChannel)) return false;
    int32_t copied = common::CopyPlainLines(kInputChannel, kPartChannel, most);
    if (copied == 0) {
      common::ReadLine(kInputChannel, line);
      common::WriteLine(kPartChannel, line);
      copied = 1;
    }
    if (most != common::kAllLines) most -= copied;
    ShowCount(display, copied);
  }
  return true;
}

// Copies the input to the parts; returns when the input or the plan ends.
void CopyLines(const std::vector<std::string>& partNames, int32_t totalLines,
               StatusDisplay& display) {
  const int32_t parts = static_cast<int32_t>(partNames.size());
  const int32_t perPart = totalLines / parts;  // the last part takes the rest
  int32_t nextPosition = 1;
  std::string line;  // one buffer for every line
  for (int32_t part = 1; part <= parts; ++part) {
    common::OpenFile(partNames[static_cast<size_t>(part - 1)], kPartChannel,
                     common::FileMode::kNewOutput);
    display.partName = partNames[static_cast<size_t>(part - 1)];
    if (display.live) {
      PrintAt(display.statusLine, display.statusRow, 1, kGrey);
      PrintAt(PartNameOnRow(display.partName), display.partRow, kPartNameColumn, kGrey);
    }
    if (common::AtEnd(kInputChannel)) break;
    common::SetFilePosition(kInputChannel, nextPosition);
    // The last part takes everything left, an unended last line included.
    if (part == parts) {
      CopyShare(common::kAllLines, line, display);
      break;
    }
    if (!CopyShare(perPart, line, display) || common::AtEnd(kInputChannel)) break;
    nextPosition = common::FilePosition(kInputChannel);
    common::CloseFiles({kPartChannel});
  }
  common::CloseFiles({kPartChannel});
}

}  // namespace

std::string MakeStatusLine(const std::string& fileName, int32_t totalLines) {
  // An unended last line is copied but not counted, so the counter can reach
  // one more than the total; it must never run into "of".
  int64_t highest = static_cast<int64_t>(totalLines) + 1;
  size_t counterWidth = 1;
  for (; highest != 0; highest /= 10) ++counterWidth;
  // A field widened for the counter keeps one blank before "of" as well.
  size_t field = counterWidth > kCounterField ? counterWidth + 1 : kCounterField;
  return "Current line -" + std::string(field, ' ') + "of " + fileName + ", with" +
         common::NumberText(totalLines) + " total";
}

void CopyParts(const std::string& fileName, const std::string& typedName,
               const std::vector<std::string>& partNames, int32_t totalLines,
               const common::FileIdentity& counted) {
  StatusDisplay display;
  StartCounter(display.counter);
  display.statusLine = StatusLineOnScreen(fileName, totalLines);
  // A plain terminal cannot go back to a row, nor can a status too tall for
  // the window: it shows once, with its final values, when the copy ends.
  display.live = !platform::PlainTerminal() && StatusFits(display.statusLine);
  common::PrintLine();
  if (display.live) {
    common::PrintLine(display.statusLine);
    common::Print("Output file  -");
  }
  display.partRow = common::CursorRow();
  display.statusRow = display.partRow - StatusRows(display.statusLine);
  // The copy prints nothing more until it ends.
  common::FlushConsole();
  common::OpenFile(typedName, kInputChannel, common::FileMode::kLineInput);
  // Cut or replaced since the count, the input holds other lines than the
  // plan shares out: no part is made from it.
  common::RequireSameFile(kInputChannel, counted);
  CopyLines(partNames, totalLines, display);
  if (display.live) {
    // The last count and part name reach the terminal before the closing words.
    platform::MirrorScreen(true);
    common::PrintLine();
  } else {
    common::PrintLine(FinalStatusLine(display));
    common::PrintLine("Output file  - " + std::string(display.partName));
  }
  common::PrintLine("Finished!");
  common::PrintLine();
}

}  // namespace splitter
