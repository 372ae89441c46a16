// The splitter: its main routine and the stages it runs one after the other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"

namespace splitter {

// The largest number of lines the Scrollix viewer shows.
constexpr int32_t kViewerLineLimit = 32766;
// Three extension digits name at most this many parts.
constexpr int32_t kMostParts = 999;

// Reads the command tail, prints the usage screen or a check's message, or
// counts, plans, names and writes the parts. Always ends the program.
[[noreturn]] void RunSegmit();

// Fills fileName from the command tail as typed (the file services find it
// in that case; messages show it upper-cased), and parts (1 to 16, else 2)
// whenever the tail is not empty; parts is left alone for an empty tail.
void ParseCommandLine(std::string& fileName, int16_t& parts);
// The same from a tail already prepared by the command tail service.
void ParseTail(std::string_view tail, std::string& fileName, int16_t& parts);

// Carriage returns in the file, read in large blocks on channel 1, which is
// closed again before it returns. `unendedLine` tells whether text follows
// the last CR: the copy gives it a line of its own, in the last part.
// `counted` is the file read and the length counted, for the copy to check.
int32_t CountLines(const std::string& fileName, bool& unendedLine, common::FileIdentity& counted);
int32_t CountLines(const std::string& fileName, bool& unendedLine);
int32_t CountLines(const std::string& fileName);
// Carriage returns in a block of bytes.
int32_t CountCarriageReturns(std::string_view block);
// The same count with SSE2 alone and with AVX2 (for common::HasAvx2()
// only); the one above chooses. Apart for tests.
int32_t CountCarriageReturnsBaseline(const char* bytes, size_t size);
int32_t CountCarriageReturnsAvx2(const char* bytes, size_t size);

// How the lines are shared out: every part but the last gets perPart lines,
// the last one the rest.
struct PartPlan {
  int32_t parts = 0;  // kMostParts + 1 when the automatic plan needs more
  int32_t perPart = 0;
  int32_t lastPart = 0;  // the unended last line included
};

// askedParts 2 to 16 is taken as it is; 1 asks for the automatic plan, the
// fewest parts none of which goes over the viewer's limit (for a file above
// that limit). Lines are shared out by totalLines, the carriage returns; an
// unended last line goes to the last part on top of its share.
PartPlan PlanParts(int32_t totalLines, int32_t askedParts, bool unendedLine = false);

// Fills partNames[0 .. parts - 1] with the names of parts 1 to parts: the
// file name's own extension (a dot in a directory does not count) becomes
// 001, 002, ..., and the name takes the 8 + 3 form its file is made under;
// parts is at most 999.
void MakePartNames(std::vector<std::string>& partNames, int16_t parts, const std::string& fileName);

// "Current line -       of FILE, with 100 total"; the gap before "of" widens
// when the counter could not fit it.
std::string MakeStatusLine(const std::string& fileName, int32_t totalLines);

// The copy stage: status display, the parts on channel 2 one after the
// other, "Finished!". The input is read under typedName and shown as
// fileName, and must still be the file counted, as long. Returns when
// done; the caller ends the program.
void CopyParts(const std::string& fileName, const std::string& typedName,
               const std::vector<std::string>& partNames, int32_t totalLines,
               const common::FileIdentity& counted);

}  // namespace splitter
