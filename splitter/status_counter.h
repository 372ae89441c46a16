// The counter of segmit's status line: the running line number in the whole
// file as number text (" 1", " 2", ...). It is kept as text and advanced in
// place by single lines, made anew after a run of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace splitter {

struct StatusCounter {
  char text[12];
  size_t start;   // text[start] is the blank; the digits run to the end
  int32_t value;  // at most TotalLines + 1, which a file under 2 GiB keeps in 32 bits
};

void StartCounter(StatusCounter& counter);  // " 0"
void AdvanceCounter(StatusCounter& counter, int32_t lines = 1);
std::string_view CounterText(const StatusCounter& counter);

}  // namespace splitter
