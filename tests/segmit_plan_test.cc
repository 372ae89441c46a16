#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "splitter/copy_loop.h"
#include "splitter/part_plan.h"

namespace {

constexpr int32_t kLimit = splitter::kViewerLineLimit;

// The viewer counts an unended last line, which the copy puts in the last
// part on top of its share; an asked-for count shares out as before.
TEST(SegmitPlanTest, SharesLinesOut) {
  struct Case {
    int32_t totalLines;
    int32_t askedParts;
    bool unendedLast;
    int32_t parts, perPart, lastPart;
  } cases[] = {
      {100, 2, false, 2, 50, 50},
      {100, 3, false, 3, 33, 34},
      {3, 5, false, 5, 0, 3},  // every part but the last stays empty
      {kLimit + 1, 1, false, 2, kLimit / 2, kLimit / 2 + 1},
      {2 * kLimit, 1, false, 2, kLimit, kLimit},
      {2 * kLimit + 1, 1, false, 3, 21844, 21845},
      // The plain quotient gives 3 parts, the last one line over the
      // viewer's limit.
      {3 * kLimit - 1, 1, false, 4, 24574, 24575},
      {splitter::kMostParts * kLimit, 1, false, splitter::kMostParts, kLimit, kLimit},
      {splitter::kMostParts * kLimit + 1, 1, false, splitter::kMostParts + 1, 0, 0},
      {2147483647, 1, false, splitter::kMostParts + 1, 0, 0},
      {kLimit, 1, true, 2, kLimit / 2, kLimit / 2 + 1},
      {2 * kLimit, 1, true, 3, 21844, 21845},
      // Two parts would leave one line over the limit in the last.
      {2 * kLimit - 1, 1, true, 3, 21843, 21846},
      {100, 2, true, 2, 50, 51},
  };
  for (const Case& c : cases) {
    splitter::PartPlan plan = splitter::PlanParts(c.totalLines, c.askedParts, c.unendedLast);
    const std::string what =
        std::to_string(c.totalLines) + " lines" + (c.unendedLast ? ", the last unended" : "");
    EXPECT_EQ(plan.parts, c.parts) << what;
    EXPECT_EQ(plan.perPart, c.perPart) << what;
    EXPECT_EQ(plan.lastPart, c.lastPart) << what;
  }
}

// The automatic plan is the fewest parts whose last part fits the viewer.
TEST(SegmitPlanTest, AutomaticPlanIsTheFewestViewableParts) {
  for (int32_t total = kLimit + 1; total < 40 * kLimit; total += 9973) {
    splitter::PartPlan plan = splitter::PlanParts(total, 1);
    ASSERT_LE(plan.parts, splitter::kMostParts);
    EXPECT_LE(plan.lastPart, kLimit) << total;
    EXPECT_EQ(plan.perPart * (plan.parts - 1) + plan.lastPart, total);
    // One part fewer, asked for, leaves too many lines in the last.
    const int32_t fewer = plan.parts - 1;
    EXPECT_GT(fewer == 1 ? total : splitter::PlanParts(total, fewer).lastPart, kLimit) << total;
  }
}

TEST(SegmitPlanTest, StatusLineKeepsRoomForTheCounter) {
  struct Case {
    int32_t totalLines;
    const char* line;
  } cases[] = {
      {100, "Current line -       of A.TXT, with 100 total"},
      // The counter can reach one more than the total (an unended last line).
      {999998, "Current line -       of A.TXT, with 999998 total"},
      {999999, "Current line -         of A.TXT, with 999999 total"},
      {2147483646, "Current line -            of A.TXT, with 2147483646 total"},
  };
  for (const Case& c : cases) EXPECT_EQ(splitter::MakeStatusLine("A.TXT", c.totalLines), c.line);
}

}  // namespace
