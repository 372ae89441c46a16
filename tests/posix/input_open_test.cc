// Inputs are only ever opened for reading: a watcher of the input sees no
// write.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// What inotify tells of the input during whole runs of both programs.
TEST(InputWatchTest, BothProgramsOpenTheirInputForReadingOnly) {
  struct Run {
    const char* program;
    std::vector<std::string> args;
  } runs[] = {
      {SEGMIT_PATH, {"notes.log", "3"}},
      {LOWFOLD_PATH, {"notes.log"}},
  };
  for (const Run& run : runs) {
    ScratchDir dir;
    dir.Write("notes.log", "one\r\ntwo\r\nthree\r\n");
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts after the test has written the input, so that write is not counted, and
    // before the run, whose events queue up until it ends.
    ASSERT_GE(inotify_add_watch(watch, dir.Join("notes.log").c_str(),
                                IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MODIFY),
              0);
    ProgramRun result = RunProgram(run.program, run.args, dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    uint32_t seen = 0;
    alignas(inotify_event) char events[4096];
    // The descriptor does not block, so once the queue is empty read returns -1 and ends the loop
    // instead of waiting for another event.
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        seen |= event->mask;
        // A record is a header and then len bytes of name, so the step adds both.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    close(watch);
    // Without this, a watch that caught nothing would pass both checks for absent writes.
    EXPECT_TRUE(seen & IN_OPEN) << run.program << ": the watch saw nothing";
    EXPECT_TRUE(seen & IN_CLOSE_NOWRITE) << run.program;
    // Closing a descriptor that was opened for writing sets this bit even if no byte was written,
    // which IN_MODIFY alone would miss.
    EXPECT_FALSE(seen & IN_CLOSE_WRITE) << run.program << " opened its input for writing";
    EXPECT_FALSE(seen & IN_MODIFY) << run.program;
  }
}

}  // namespace
