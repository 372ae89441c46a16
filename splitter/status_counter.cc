#include "splitter/status_counter.h"

#include <cstring>
#include <string>

#include "common/number_text.h"

namespace splitter {

void StartCounter(StatusCounter& counter) {
  counter.value = 0;
  counter.start = sizeof counter.text - 2;
  counter.text[counter.start] = ' ';
  counter.text[counter.start + 1] = '0';
}

void AdvanceCounter(StatusCounter& counter, int32_t lines) {
  if (lines != 1) {
    // A run of lines: the text is made anew, once per run.
    counter.value += lines;
    const std::string text = common::NumberText(counter.value);  // the blank, then the digits
    counter.start = sizeof counter.text - text.size();
    std::memcpy(counter.text + counter.start, text.data(), text.size());
    return;
  }
  ++counter.value;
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

std::string_view CounterText(const StatusCounter& counter) {
  return {counter.text + counter.start, sizeof counter.text - counter.start};
}

}  // namespace splitter
