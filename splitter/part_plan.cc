#include "splitter/part_plan.h"

#include "common/file_names.h"

namespace splitter {

namespace {

PartPlan ShareOut(int32_t totalLines, int32_t parts, bool unendedLine) {
  PartPlan plan;
  plan.parts = parts;
  plan.perPart = totalLines / parts;
  plan.lastPart = totalLines - (parts - 1) * plan.perPart + (unendedLine ? 1 : 0);
  return plan;
}

}  // namespace

PartPlan PlanParts(int32_t totalLines, int32_t askedParts, bool unendedLine) {
  if (askedParts != 1) return ShareOut(totalLines, askedParts, unendedLine);
  // The viewer shows the unended line as any other, so it counts here; a
  // file of under 2 GiB leaves room in 32 bits for it.
  const int32_t lines = totalLines + (unendedLine ? 1 : 0);
  int32_t parts = lines / kViewerLineLimit + (lines % kViewerLineLimit > 0 ? 1 : 0);
  if (parts < 1) parts = 1;
  // The last part takes the remainder too, so the plain quotient can leave
  // it over the limit; one or a few more parts bring it under.
  for (; parts <= kMostParts; ++parts) {
    PartPlan plan = ShareOut(totalLines, parts, unendedLine);
    if (plan.lastPart <= kViewerLineLimit) return plan;
  }
  PartPlan tooMany;
  tooMany.parts = kMostParts + 1;
  return tooMany;
}

void MakePartNames(std::vector<std::string>& partNames, int16_t parts,
                   const std::string& fileName) {
  // The extension is cut off at the file name's own dot, never at one in a
  // directory, so the parts land beside the input.
  const std::string_view name = common::DropTrailingDots(fileName);
  const size_t dot = common::FindExtensionDot(name);
  std::string base(dot == std::string_view::npos ? name : name.substr(0, dot));
  base += '.';
  partNames.assign(static_cast<size_t>(parts), std::string());
  for (int i = 1; i <= parts; ++i) {
    std::string digits = std::to_string(i);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    // Named as the part file is made: REPORTFILE2025.TXT gives REPORTFI.001.
    partNames[static_cast<size_t>(i - 1)] = common::MadeFileName(base + digits);
  }
}

}  // namespace splitter
