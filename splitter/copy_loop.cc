#include <algorithm>

#include "common/console.h"
#include "common/files.h"
#include "common/text.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "splitter/screen_writer.h"
#include "splitter/segmit.h"

namespace {

constexpr int kInputChannel = 1;
constexpr int kPartChannel = 2;
constexpr int kGrey = 7;
constexpr int kCounterColumn = 15;
constexpr int kPartNameColumn = 16;
constexpr size_t kCounterField = 7;  // columns 15 to 21, before "of"

struct StatusDisplay {
  std::string statusLine;
  int statusRow = 0;
  int partRow = 0;  // the "Output file  -" row
  LineCounter counter;
};

// A long file name makes the console wrap the status line; it then starts
// more than one row above the part name.
int StatusRow(const std::string& statusLine, int partRow) {
  int columns = platform::VideoColumns();
  int rows = static_cast<int>((statusLine.size() + static_cast<size_t>(columns) - 1) /
                              static_cast<size_t>(columns));
  return partRow - std::max(rows, 1);
}

// A part name too long for its row is cut at the row's end: spilling onto the
// next row would leave letters behind "Finished!", or on the bottom row,
// which console output never clears.
std::string_view PartNameOnRow(std::string_view name) {
  size_t room = static_cast<size_t>(std::max(platform::VideoColumns() - kPartNameColumn + 1, 0));
  return name.substr(0, std::min(name.size(), room));
}

void ShowNextCount(StatusDisplay& display) {
  AdvanceCounter(display.counter);
  PrintAt(CounterText(display.counter), display.statusRow, kCounterColumn, kGrey);
}

// Copies the input to the parts; returns when the input or the plan ends.
void CopyLines(const std::vector<std::string>& partNames, int32_t totalLines,
               StatusDisplay& display) {
  const int32_t parts = static_cast<int32_t>(partNames.size());
  const int32_t perPart = totalLines / parts;  // the last part takes the rest
  int32_t nextPosition = 1;
  std::string line;  // one buffer for every line
  for (int32_t part = 1; part <= parts; ++part) {
    OpenFile(partNames[static_cast<size_t>(part - 1)], kPartChannel, FileMode::kNewOutput);
    PrintAt(display.statusLine, display.statusRow, 1, kGrey);
    PrintAt(PartNameOnRow(partNames[static_cast<size_t>(part - 1)]), display.partRow,
            kPartNameColumn, kGrey);
    if (AtEnd(kInputChannel)) break;
    SetFilePosition(kInputChannel, nextPosition);
    if (part == parts) {
      // The last part takes everything left, an unended last line included.
      while (!AtEnd(kInputChannel)) {
        ReadLine(kInputChannel, line);
        WriteLine(kPartChannel, line);
        ShowNextCount(display);
      }
      break;
    }
    bool inputEnded = false;
    for (int32_t n = 1; n <= perPart; ++n) {
      if (AtEnd(kInputChannel)) {
        inputEnded = true;
        break;
      }
      ReadLine(kInputChannel, line);
      WriteLine(kPartChannel, line);
      ShowNextCount(display);
    }
    if (inputEnded || AtEnd(kInputChannel)) break;
    nextPosition = FilePosition(kInputChannel);
    CloseFiles({kPartChannel});
  }
  CloseFiles({kPartChannel});
}

}  // namespace

void StartCounter(LineCounter& counter) {
  counter.start = sizeof counter.text - 2;
  counter.text[counter.start] = ' ';
  counter.text[counter.start + 1] = '0';
}

void AdvanceCounter(LineCounter& counter) {
  size_t at = sizeof counter.text - 1;
  while (counter.text[at] == '9') counter.text[at--] = '0';
  if (counter.text[at] != ' ') {
    ++counter.text[at];
    return;
  }
  // 9...9 became 10...0: the blank moves one place to the left.
  counter.text[at] = '1';
  if (counter.start > 0) counter.text[--counter.start] = ' ';
}

std::string_view CounterText(const LineCounter& counter) {
  return {counter.text + counter.start, sizeof counter.text - counter.start};
}

std::string MakeStatusLine(const std::string& fileName, int32_t totalLines) {
  // An unended last line is copied but not counted, so the counter can reach
  // one more than the total; it must never run into "of".
  int64_t highest = static_cast<int64_t>(totalLines) + 1;
  size_t counterWidth = 1;
  for (; highest != 0; highest /= 10) ++counterWidth;
  return "Current line -" + std::string(std::max(kCounterField, counterWidth), ' ') + "of " +
         fileName + ", with" + NumberText(totalLines) + " total";
}

void CopyParts(const std::string& fileName, const std::vector<std::string>& partNames,
               int32_t totalLines) {
  StatusDisplay display;
  StartCounter(display.counter);
  display.statusLine = MakeStatusLine(fileName, totalLines);
  PrintLine();
  PrintLine(display.statusLine);
  Print("Output file  -");
  display.partRow = CursorRow();
  display.statusRow = StatusRow(display.statusLine, display.partRow);
  OpenFile(fileName, kInputChannel, FileMode::kLineInput);
  CopyLines(partNames, totalLines, display);
  // The last count and part name reach the terminal before the closing words.
  platform::MirrorScreen(true);
  PrintLine();
  PrintLine("Finished!");
  PrintLine();
}
