// The batched mirror on the POSIX terminal, drawn into a pipe: how often it
// looks at the clock and draws, scrolls replayed as scrolls, and the
// terminal it leaves at its close.
#include "platform/mirror.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/host_terminal.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "tests/support/posix/vt_screen.h"
#include "tests/support/test_image.h"

namespace {

// The clock is passed to the mirror as a plain function, so its state lives at file level, and
// SetUp must reset it for each test. Time is in microseconds: 2000 stands for 2 ms.
int64_t fakeNow = 0;
int clockReads = 0;

int64_t FakeClock() {
  ++clockReads;
  return fakeNow;
}

class MirrorTest : public ::testing::Test {
 protected:
  // A pipe tells no size: the mirror takes it for 80 x 25.
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    // The write end stays open during a test, so a blocking read on an empty pipe would wait
    // forever. Non-blocking, it fails instead and ends the loop in Sent().
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    fakeNow = 1'000'000;
    clockReads = 0;
    int columns = 0, rows = 0, row = 0, column = 0;
    platform::HostTerminal& pipeEnd =
        platform::posix::TerminalOn(fds_[1], platform::Charset::kUtf8);
    ASSERT_EQ(platform::OpenMirror(pipeEnd, true, columns, rows, row, column, FakeClock),
              platform::TerminalKind::kLive);
    ASSERT_EQ(columns, kColumns);
    ASSERT_EQ(rows, kRows);
    ASSERT_EQ(row, kRows - 1) << "a pipe is asked for no cursor";
    platform::ResetScreen(columns, rows, row, column,
                          platform::ProfileFor(platform::Adapter::kVga));
  }
  void TearDown() override {
    // This comes before the descriptors are closed, because closing the mirror can still draw into
    // the pipe.
    platform::CloseTerminal();
    close(fds_[0]);
    close(fds_[1]);
  }

  // Changes video memory only; nothing is drawn until MirrorScreen or CloseTerminal runs. A cell
  // takes two bytes, character then attribute, so row 1, column 0 starts at (1 * 80 + 0) * 2 =
  // 160. There is no bounds check, and text past column 79 runs on into the next row.
  void Write(int row, int column, std::string_view text) {
    auto memory = platform::VideoMemory(platform::CurrentProfile().screenSegment);
    for (char c : text) {
      size_t at = (static_cast<size_t>(row) * kColumns + column++) * 2;
      memory[at] = static_cast<uint8_t>(c);
      memory[at + 1] = 0x07;
    }
  }

  // What reached the terminal since the last call.
  std::string Sent() {
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
    // Checks on terminal_ see only what has been played here, so Sent() must be called before
    // them, even where its result is ignored.
    terminal_.Play(bytes);
    return bytes;
  }

  int fds_[2] = {-1, -1};
  VtScreen terminal_{BlankImage(kColumns, kRows, kRows - 1, 0)};
};

TEST_F(MirrorTest, FirstChangeShowsAtOnceLaterOnesWaitForTheDeadline) {
  Write(0, 0, "a");
  platform::MirrorScreen(false);
  Sent();
  EXPECT_EQ(terminal_.Text(0), "a");

  // Calls 2 ms apart: the second change waits until 30 ms have passed.
  Write(0, 1, "b");
  int drawnAt = 0;
  // The fake clock has stood still since the first draw, so ms is the time passed since then. If
  // nothing is drawn by 40 ms, drawnAt stays 0 and the check fails.
  for (int ms = 2; ms <= 40 && drawnAt == 0; ms += 2) {
    fakeNow += 2000;
    platform::MirrorScreen(false);
    if (!Sent().empty()) drawnAt = ms;
  }
  EXPECT_EQ(drawnAt, 30);
  EXPECT_EQ(terminal_.Text(0), "ab");

  // After a quiet spell the next change shows with the call that made it.
  fakeNow += 500'000;
  Write(0, 2, "c");
  platform::MirrorScreen(false);
  Sent();
  EXPECT_EQ(terminal_.Text(0), "abc");
}

TEST_F(MirrorTest, FrequentCallsLookAtTheClockRarelyAndStillKeepUp) {
  // A counter rewritten per call, one call per microsecond, for 100 ms.
  constexpr int kCalls = 100'000;
  std::string sent;
  for (int i = 1; i <= kCalls; ++i) {
    // The number never gets shorter, so each write covers all digits of the one before.
    Write(1, 0, std::to_string(i));
    ++fakeNow;
    platform::MirrorScreen(false);
    // Emptied along the way to keep room in the pipe, which has no other reader.
    if (i % 1000 == 0) sent += Sent();
  }
  sent += Sent();
  // At most 100,000 / 64 + 8 = 1570 clock reads, roughly one per 64 calls.
  EXPECT_LE(clockReads, kCalls / 64 + 8);
  EXPECT_LE(sent.size(), 1000u) << "a draw every 30 ms or so, not one per call";
  int shown = std::stoi(terminal_.Text(1));
  // One call is one microsecond, so the count shown may lag by the 30 ms wait plus 64 calls
  // between clock reads: at least 69,936.
  EXPECT_GE(shown, kCalls - 30'000 - 64) << "nothing stays undrawn for long";

  platform::CloseTerminal();
  Sent();
  EXPECT_EQ(terminal_.Text(1), std::to_string(kCalls)) << "the end draws the rest";
}

TEST_F(MirrorTest, CallsWithoutChangesWriteNothing) {
  for (int i = 0; i < 10'000; ++i) {
    fakeNow += 100;
    platform::MirrorScreen(false);
  }
  platform::MirrorScreen(true);
  EXPECT_EQ(Sent(), "");
}

TEST_F(MirrorTest, ForcedDrawDoesNotWaitForTheDeadline) {
  Write(0, 0, "a");
  platform::MirrorScreen(false);
  Write(0, 1, "b");
  platform::MirrorScreen(false);
  EXPECT_EQ(Sent().find('b'), std::string::npos);
  platform::MirrorScreen(true);
  Sent();
  EXPECT_EQ(terminal_.Text(0), "ab");
}

TEST_F(MirrorTest, WindowScrollsReachTheTerminalAsScrolls) {
  Write(0, 0, "top");
  Write(3, 0, "last");
  platform::MirrorScreen(true);
  Sent();
  // Two scrolls of rows 0 to 23 move "last" from row 3 to row 1 and push "top" out.
  platform::ScrollUp(0, kRows - 2, 0x07);
  platform::ScrollUp(0, kRows - 2, 0x07);
  Write(3, 0, "new");
  platform::MirrorScreen(true);
  std::string sent = Sent();
  EXPECT_EQ(terminal_.lineScrolls, 2);
  EXPECT_EQ(terminal_.Text(1), "last");
  EXPECT_EQ(terminal_.Text(3), "new");
  EXPECT_EQ(sent.find("last"), std::string::npos) << "scrolled rows are not redrawn";
}

TEST_F(MirrorTest, CloseDrawsTheRestAndLeavesTheTerminalClean) {
  Write(0, 0, "a");
  platform::MirrorScreen(false);
  Write(2, 0, "pending");
  platform::SetCursor(2, 7);
  platform::MirrorScreen(false);
  Sent();
  platform::CloseTerminal();
  std::string sent = Sent();
  EXPECT_EQ(terminal_.Text(2), "pending");
  // The terminal counts from 1, so the cursor at row 2, column 7 is sent as 3;8.
  EXPECT_TRUE(sent.ends_with("\x1b[r\x1b[0m\x1b[?25h\x1b[3;8H")) << testing::PrintToString(sent);
  EXPECT_TRUE(terminal_.cursorVisible);
  terminal_.ExpectShows(platform::ScreenImage{kColumns, kRows, platform::ScreenCells(), 2, 7, {}});

  platform::CloseTerminal();
  Write(0, 0, "z");
  platform::MirrorScreen(true);
  EXPECT_EQ(Sent(), "") << "nothing is written once closed";
}

}  // namespace
