/*
 * Draws text with splitter::PrintAt on a simulated text screen and reads back the cells, colours
 * and cursor. Starting a test screen forgets the detected display, sets up the screen for an
 * adapter profile and then starts the console on it. The first PrintAt or DetectDisplay finds the
 * video segment and retrace port, and later calls reuse them until ResetDisplayDetection. PrintAt
 * counts rows and columns from 1, while the cell readers count from 0, so the expected positions
 * are one lower.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "splitter/screen_writer.h"

namespace {

using platform::Adapter;

class SegmitScreenWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(Adapter::kVga); }
  // The detection result and the console setup outlive a test. Passing nullptr also replaces the
  // pointer to captured_, which goes away with the fixture.
  void TearDown() override {
    splitter::ResetDisplayDetection();
    platform::UseTestConsole(true, true, nullptr);
  }
  void Start(Adapter adapter, int columns = 80, int rows = 25) {
    StartWith(platform::ProfileFor(adapter), columns, rows);
  }
  void StartWith(const platform::AdapterProfile& profile, int columns = 80, int rows = 25) {
    // Without this, a second Start in the same test would keep the segment and port of the adapter
    // before it.
    splitter::ResetDisplayDetection();
    platform::ResetScreen(columns, rows, 4, 0, profile);
    platform::UseTestConsole(false, true, &captured_);
    common::StartConsole();
  }
  // The visible page, for before/after comparisons.
  std::vector<uint8_t> Cells() const { return platform::ScreenCells(); }
  std::string captured_;
};

// Monochrome adapters use segment B000h and colour ones B800h. Only the CGA has a retrace port to
// report; 0 means that writes need not wait for the retrace.
TEST_F(SegmitScreenWriterTest, DetectsEveryAdapter) {
  struct Case {
    Adapter adapter;
    uint16_t segment;
    uint16_t retracePort;
  } cases[] = {
      {Adapter::kMda, 0xB000, 0},     {Adapter::kHercules, 0xB000, 0},
      {Adapter::kCga, 0xB800, 0x3DA}, {Adapter::kEgaColor, 0xB800, 0},
      {Adapter::kEgaMono, 0xB000, 0}, {Adapter::kVga, 0xB800, 0},
  };
  for (const Case& c : cases) {
    Start(c.adapter);
    EXPECT_EQ(splitter::DisplaySegment(), 0) << "nothing is known before detection";
    splitter::DetectDisplay();
    EXPECT_EQ(splitter::DisplaySegment(), c.segment) << static_cast<int>(c.adapter);
    EXPECT_EQ(splitter::RetracePort(), c.retracePort) << static_cast<int>(c.adapter);
    // The text lands on the page that is shown, whatever the adapter.
    splitter::PrintAt("Hi", 1, 1, 7);
    EXPECT_EQ(platform::CellChar(0, 0), 'H') << static_cast<int>(c.adapter);
  }
}

TEST_F(SegmitScreenWriterTest, DetectionFollowsTheLessCommonBranches) {
  // A VGA BIOS whose active display is digital goes on to the EGA query.
  platform::AdapterProfile digital = platform::ProfileFor(Adapter::kVga);
  digital.combinationBl = 2;
  digital.egaBl = 0x10;
  // An EGA on the monochrome side (switches 6, monochrome mode) beside a
  // colour card that answers neither query: that card is a CGA.
  platform::AdapterProfile egaBesideCga = platform::ProfileFor(Adapter::kCga);
  egaBesideCga.egaBl = 0x03;
  egaBesideCga.egaBh = 1;
  egaBesideCga.egaCl = 0x06;
  // Both cases end at segment B800h, so the port tells them apart: only the one that comes down to
  // a CGA has 3DAh.
  struct Case {
    const char* what;
    platform::AdapterProfile profile;
    uint16_t segment;
    uint16_t retracePort;
  } cases[] = {
      {"digital display", digital, 0xB800, 0},
      {"EGA beside CGA", egaBesideCga, 0xB800, 0x3DA},
  };
  for (const Case& c : cases) {
    StartWith(c.profile);
    splitter::DetectDisplay();
    EXPECT_EQ(splitter::DisplaySegment(), c.segment) << c.what;
    EXPECT_EQ(splitter::RetracePort(), c.retracePort) << c.what;
  }
}

TEST_F(SegmitScreenWriterTest, DetectsOncePerRun) {
  Start(Adapter::kMda);
  splitter::PrintAt("x", 1, 1, 7);
  ASSERT_EQ(splitter::DisplaySegment(), 0xB000);
  // The machine does not change adapters under a running program.
  platform::ResetScreen(80, 25, 0, 0, platform::ProfileFor(Adapter::kCga));
  // Unlike Start, the lines above swap the adapter without forgetting the detection. A new look
  // would find B800h and 3DAh, so B000h and 0 show that the first result was kept.
  splitter::DetectDisplay();
  splitter::PrintAt("y", 1, 1, 7);
  EXPECT_EQ(splitter::DisplaySegment(), 0xB000);
  EXPECT_EQ(splitter::RetracePort(), 0);
}

TEST_F(SegmitScreenWriterTest, WritesCellsAtRowAndColumn) {
  for (Adapter adapter : {Adapter::kVga, Adapter::kCga}) {  // back to back, and in the retrace
    Start(adapter);
    splitter::PrintAt("AB", 1, 1, 0x1E);
    splitter::PrintAt("Z", 2, 16, 0x70);
    // The memory is looked up by the profile's own segment, not by the detected one, so text sent
    // to a wrong segment would be missing here.
    auto memory = platform::VideoMemory(platform::CurrentProfile().screenSegment);
    EXPECT_EQ(memory[0], 'A');
    EXPECT_EQ(memory[1], 0x1E);
    EXPECT_EQ(memory[2], 'B');
    EXPECT_EQ(memory[3], 0x1E);
    // Row 2, column 16 is cell 80 + 15 = 95, and a cell takes two bytes, character then attribute,
    // so it starts at 190. Byte 189 is the attribute of the cell before.
    EXPECT_EQ(memory[190], 'Z');
    EXPECT_EQ(memory[191], 0x70);
    EXPECT_EQ(memory[189], 7) << "the cell before is untouched";
    EXPECT_EQ(memory[192], ' ') << "the cell after is untouched";
  }
}

TEST_F(SegmitScreenWriterTest, AttributeMinusOneKeepsTheColours) {
  splitter::PrintAt("abc", 3, 5, 0x4F);
  // The low byte of -1 is FFh, the value that keeps the colour already in the cell. That is why
  // 0x12FF below acts the same way.
  splitter::PrintAt("xyz", 3, 5, -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(platform::CellChar(2, 4 + i), "xyz"[i]);
    EXPECT_EQ(platform::CellAttribute(2, 4 + i), 0x4F);
  }
  // Only the low byte counts.
  splitter::PrintAt("q", 3, 5, 0x12FF);
  EXPECT_EQ(platform::CellChar(2, 4), 'q');
  EXPECT_EQ(platform::CellAttribute(2, 4), 0x4F);
}

TEST_F(SegmitScreenWriterTest, EmptyTextChangesNothing) {
  auto before = Cells();
  splitter::PrintAt("", 2, 2, 7);
  EXPECT_EQ(Cells(), before);
}

TEST_F(SegmitScreenWriterTest, LongTextContinuesOnTheNextRow) {
  Start(Adapter::kVga, 40, 10);
  // The text runs on through memory without regard to rows. Row 2, column 38 of a 40-column screen
  // is cell 77, so "abc" fills cells 77 to 79 and 'd' lands in cell 80, the start of row 3.
  splitter::PrintAt("abcdef", 2, 38, 7);
  EXPECT_EQ(platform::CellChar(1, 37), 'a');
  EXPECT_EQ(platform::CellChar(1, 39), 'c');
  EXPECT_EQ(platform::CellChar(2, 0), 'd');
  EXPECT_EQ(platform::CellChar(2, 2), 'f');
}

TEST_F(SegmitScreenWriterTest, ClipsAtTheEdgesOfTheBuffer) {
  for (Adapter adapter : {Adapter::kVga, Adapter::kCga}) {
    Start(adapter, 80, 25);
    auto memory = platform::VideoMemory(platform::CurrentProfile().screenSegment);
    // A write past the buffer would run off its storage: the sanitizer build
    // reports that.
    ASSERT_EQ(memory.size(), 80u * 25 * 2);
    // The start is cell 24 * 80 + 77 = 1997 of 2000, so three characters fit and the rest are
    // dropped.
    splitter::PrintAt("123456", 25, 78, 0x1F);
    EXPECT_EQ(platform::CellChar(24, 77), '1');
    EXPECT_EQ(platform::CellChar(24, 79), '3');
    EXPECT_EQ(platform::CellAttribute(24, 79), 0x1F);
    // Above the first row: only the cells that fall inside land.
    splitter::PrintAt("xyz", 0, 79, 7);
    EXPECT_EQ(platform::CellChar(0, 0), 'z');
    EXPECT_EQ(platform::CellChar(0, 1), ' ');
    auto before = Cells();
    splitter::PrintAt("gone", 30, 1, 7);
    splitter::PrintAt("gone", -3, 1, 7);
    EXPECT_EQ(Cells(), before);
  }
}

TEST_F(SegmitScreenWriterTest, LeavesTheCursorAndConsoleAlone) {
  common::Print("Output file  -");
  int row = 0, column = 0, rowAfter = 0, columnAfter = 0;
  platform::GetCursor(row, column);
  int16_t consoleRow = common::CursorRow();
  // The label is 14 characters long, which leaves the cursor in column 15. The name starts in
  // column 16, so the "!" printed later fills the gap and must not touch the 'F'.
  splitter::PrintAt("FILE.001", consoleRow, 16, 7);
  splitter::PrintAt(" 12", consoleRow - 1, 15, 7);
  platform::GetCursor(rowAfter, columnAfter);
  EXPECT_EQ(rowAfter, row);
  EXPECT_EQ(columnAfter, column);
  EXPECT_EQ(common::CursorRow(), consoleRow);
  // Console output goes on right where it stood.
  common::Print("!");
  EXPECT_EQ(platform::CellChar(consoleRow - 1, 14), '!');
  EXPECT_EQ(platform::CellChar(consoleRow - 1, 15), 'F');
}

}  // namespace
