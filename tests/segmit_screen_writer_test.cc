#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "common/failure.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/testing.h"
#include "splitter/screen_writer.h"
#include "splitter/testing.h"
#include "tests/support/test_screen.h"

namespace {

using platform::Adapter;

class SegmitScreenWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(Adapter::kVga); }
  void TearDown() override {
    splitter::ResetDisplayDetection();
    platform::UseTestConsole(true, true, nullptr);
  }
  void Start(Adapter adapter, int columns = 80, int rows = 25) {
    StartWith(platform::ProfileFor(adapter), columns, rows);
  }
  void StartWith(const platform::AdapterProfile& profile, int columns = 80, int rows = 25) {
    splitter::ResetDisplayDetection();
    platform::ResetScreen(columns, rows, 4, 0, profile);
    platform::UseTestConsole(false, true, &captured_);
    common::StartConsole(common::ReportOutputFailure);
  }
  // The visible page, for before/after comparisons.
  std::vector<uint8_t> Cells() const { return platform::ScreenCells(); }
  std::string captured_;
};

// What the machine saw of a write of "Hi" at the top left: the text on the
// page shown, and each cell timed by the horizontal retrace. The colour
// card's retrace bit flips with every read of its status port here, so a
// timed write ends on a read that found it set; an untimed one leaves the
// port unread.
struct Seen {
  bool shown;
  bool waited;
};
Seen WriteHi() {
  while (platform::ReadPort(0x3DA) & 1) {
  }
  splitter::PrintAt("Hi", 1, 1, 7);
  const bool waited = (platform::ReadPort(0x3DA) & 1) == 0;
  return {ScreenChar(0, 0) == 'H' && ScreenChar(0, 1) == 'i', waited};
}

TEST_F(SegmitScreenWriterTest, DetectsEveryAdapter) {
  // Text on any segment but the one the profile shows goes unseen. The
  // first write detects: nothing is known before it.
  struct Case {
    Adapter adapter;
    uint16_t segment;
    bool waits;
  } cases[] = {
      {Adapter::kMda, 0xB000, false},     {Adapter::kHercules, 0xB000, false},
      {Adapter::kCga, 0xB800, true},      {Adapter::kEgaColor, 0xB800, false},
      {Adapter::kEgaMono, 0xB000, false}, {Adapter::kVga, 0xB800, false},
  };
  for (const Case& c : cases) {
    platform::AdapterProfile profile = platform::ProfileFor(c.adapter);
    profile.screenSegment = c.segment;
    StartWith(profile);
    const Seen seen = WriteHi();
    EXPECT_TRUE(seen.shown) << static_cast<int>(c.adapter);
    EXPECT_EQ(seen.waited, c.waits) << static_cast<int>(c.adapter);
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
  struct Case {
    const char* what;
    platform::AdapterProfile profile;
    uint16_t segment;
    bool waits;
  } cases[] = {
      {"digital display", digital, 0xB800, false},
      {"EGA beside CGA", egaBesideCga, 0xB800, true},
  };
  for (Case& c : cases) {
    c.profile.screenSegment = c.segment;
    StartWith(c.profile);
    splitter::DetectDisplay();
    const Seen seen = WriteHi();
    EXPECT_TRUE(seen.shown) << c.what;
    EXPECT_EQ(seen.waited, c.waits) << c.what;
  }
}

TEST_F(SegmitScreenWriterTest, DetectsOncePerRun) {
  Start(Adapter::kMda);
  ASSERT_TRUE(WriteHi().shown);
  // The machine does not change adapters under a running program: the
  // text still goes to B000h, which the colour card does not show, untimed.
  platform::ResetScreen(80, 25, 0, 0, platform::ProfileFor(Adapter::kCga));
  splitter::DetectDisplay();
  const Seen seen = WriteHi();
  EXPECT_FALSE(seen.shown);
  EXPECT_FALSE(seen.waited);
  EXPECT_EQ(platform::VideoMemory(0xB000)[0], 'H');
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
  splitter::PrintAt("xyz", 3, 5, -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ScreenChar(2, 4 + i), "xyz"[i]);
    EXPECT_EQ(ScreenAttribute(2, 4 + i), 0x4F);
  }
  // Only the low byte counts.
  splitter::PrintAt("q", 3, 5, 0x12FF);
  EXPECT_EQ(ScreenChar(2, 4), 'q');
  EXPECT_EQ(ScreenAttribute(2, 4), 0x4F);
}

TEST_F(SegmitScreenWriterTest, EmptyTextChangesNothing) {
  auto before = Cells();
  splitter::PrintAt("", 2, 2, 7);
  EXPECT_EQ(Cells(), before);
}

TEST_F(SegmitScreenWriterTest, LongTextContinuesOnTheNextRow) {
  Start(Adapter::kVga, 40, 10);
  splitter::PrintAt("abcdef", 2, 38, 7);
  EXPECT_EQ(ScreenChar(1, 37), 'a');
  EXPECT_EQ(ScreenChar(1, 39), 'c');
  EXPECT_EQ(ScreenChar(2, 0), 'd');
  EXPECT_EQ(ScreenChar(2, 2), 'f');
}

TEST_F(SegmitScreenWriterTest, ClipsAtTheEdgesOfTheBuffer) {
  for (Adapter adapter : {Adapter::kVga, Adapter::kCga}) {
    Start(adapter, 80, 25);
    auto memory = platform::VideoMemory(platform::CurrentProfile().screenSegment);
    // A write past the buffer would run off its storage: the sanitizer build
    // reports that.
    ASSERT_EQ(memory.size(), 80u * 25 * 2);
    splitter::PrintAt("123456", 25, 78, 0x1F);
    EXPECT_EQ(ScreenChar(24, 77), '1');
    EXPECT_EQ(ScreenChar(24, 79), '3');
    EXPECT_EQ(ScreenAttribute(24, 79), 0x1F);
    // Above the first row: only the cells that fall inside land.
    splitter::PrintAt("xyz", 0, 79, 7);
    EXPECT_EQ(ScreenChar(0, 0), 'z');
    EXPECT_EQ(ScreenChar(0, 1), ' ');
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
  splitter::PrintAt("FILE.001", consoleRow, 16, 7);
  splitter::PrintAt(" 12", consoleRow - 1, 15, 7);
  platform::GetCursor(rowAfter, columnAfter);
  EXPECT_EQ(rowAfter, row);
  EXPECT_EQ(columnAfter, column);
  EXPECT_EQ(common::CursorRow(), consoleRow);
  // Console output goes on right where it stood.
  common::Print("!");
  EXPECT_EQ(ScreenChar(consoleRow - 1, 14), '!');
  EXPECT_EQ(ScreenChar(consoleRow - 1, 15), 'F');
}

}  // namespace
