// segmit's command line: the file name and the number of parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace splitter {

// Fills fileName from the command tail as typed (the file services find it
// in that case; messages show it upper-cased), and parts (1 to 16, else 2)
// whenever the tail is not empty; parts is left alone for an empty tail.
void ParseCommandLine(std::string& fileName, int16_t& parts);
// The same from a tail already prepared by the command tail service.
void ParseTail(std::string_view tail, std::string& fileName, int16_t& parts);

}  // namespace splitter
