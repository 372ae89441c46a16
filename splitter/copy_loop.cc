#include <algorithm>

#include "common/console.h"
#include "common/files.h"
#include "common/text.h"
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

// The counter's text, a blank and the digits as NumberText gives them, built
// in place: it is rewritten after every line copied.
struct CounterText {
  char text[12];
};

std::string_view FormatCount(CounterText& buffer, int32_t number) {
  char* end = buffer.text + sizeof buffer.text;
  char* at = end;
  uint32_t value = static_cast<uint32_t>(number);
  do {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  *--at = ' ';
  return {at, static_cast<size_t>(end - at)};
}

struct StatusDisplay {
  std::string statusLine;
  int partRow = 0;  // the "Output file  -" row; the status line is above it
  CounterText counter;
};

void ShowCount(StatusDisplay& display, int32_t count) {
  PrintAt(FormatCount(display.counter, count), display.partRow - 1, kCounterColumn, kGrey);
}

// Copies the input to the parts; returns when the input or the plan ends.
void CopyLines(const std::vector<std::string>& partNames, int32_t totalLines,
               StatusDisplay& display) {
  const int32_t parts = static_cast<int32_t>(partNames.size());
  const int32_t perPart = totalLines / parts;  // the last part takes the rest
  int32_t nextPosition = 1;
  int32_t shown = 0;  // the running line number in the whole file
  std::string line;   // one buffer for every line
  for (int32_t part = 1; part <= parts; ++part) {
    OpenFile(partNames[static_cast<size_t>(part - 1)], kPartChannel, FileMode::kOutput);
    PrintAt(display.statusLine, display.partRow - 1, 1, kGrey);
    PrintAt(partNames[static_cast<size_t>(part - 1)], display.partRow, kPartNameColumn, kGrey);
    if (AtEnd(kInputChannel)) break;
    SetFilePosition(kInputChannel, nextPosition);
    if (part == parts) {
      // The last part takes everything left, an unended last line included.
      while (!AtEnd(kInputChannel)) {
        ReadLine(kInputChannel, line);
        WriteLine(kPartChannel, line);
        ShowCount(display, ++shown);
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
      ShowCount(display, ++shown);
    }
    if (inputEnded || AtEnd(kInputChannel)) break;
    nextPosition = FilePosition(kInputChannel);
    CloseFiles({kPartChannel});
  }
  CloseFiles({kPartChannel});
}

}  // namespace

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
  display.statusLine = MakeStatusLine(fileName, totalLines);
  PrintLine();
  PrintLine(display.statusLine);
  Print("Output file  -");
  display.partRow = CursorRow();
  OpenFile(fileName, kInputChannel, FileMode::kLineInput);
  CopyLines(partNames, totalLines, display);
  // The last count and part name reach the terminal before the closing words.
  platform::MirrorScreen(true);
  PrintLine();
  PrintLine("Finished!");
  PrintLine();
}
