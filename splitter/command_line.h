// segmit's command line: the file name and the number of parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace splitter {

// The largest count of parts the command line asks for.
constexpr int16_t kMostAskedParts = 16;

// Fills fileName from the command tail as typed (the file services find it
// in that case; messages show it upper-cased), and parts (1 to 16, else 2)
// whenever the tail is not empty; parts is left alone for an empty tail.
void ParseCommandLine(std::string& fileName, int16_t& parts);
// The same from a tail already prepared by the command tail service.
void ParseTail(std::string_view tail, std::string& fileName, int16_t& parts);

// What the tail holds after the name, which the count is read from: blanks
// at both ends dropped, "" for nothing.
std::string_view CountTextOf(std::string_view tail);
// True for a count text that is just a number from 1 to 16 ("4", "+7",
// "07"): it says what it gives, as an empty one does.
bool IsPlainCount(std::string_view countText);

}  // namespace splitter
