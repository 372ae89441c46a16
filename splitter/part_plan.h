// The part plan: how many parts, how many lines each, and their names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace splitter {

// The largest number of lines the Scrollix viewer shows.
constexpr int32_t kViewerLineLimit = 32766;
// Three extension digits name at most this many parts.
constexpr int32_t kMostParts = 999;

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

}  // namespace splitter
