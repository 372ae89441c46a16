// Inputs are only ever opened for reading: an input that vanished before
// the count is error 53, never a new empty file; one cut or replaced between
// the count and the copy is error 62, with no part made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "splitter/copy_loop.h"
#include "splitter/line_counter.h"
#include "splitter/part_plan.h"
#include "tests/support/run_program.h"
#include "tests/support/test_services.h"

#ifndef _WIN32
#include <sys/inotify.h>
#include <unistd.h>

#endif

namespace {

using InputOpenTest = ServicesTest;

// Another program removes the file right before its first open, as log
// rotation does between the exists test and the count.
TEST_F(InputOpenTest, AnInputThatVanishedBeforeTheCountIsError53AndNotMade) {
  dir_.Write("v.log", "a\r\nb\r\n");
  ASSERT_TRUE(common::FileExists("V.LOG"));
  host_.RemoveFile(dir_.Join("v.log"), HostCall::kOpen);
  platform::UseHostFiles(&host_);
  int exitCode = -1;
  try {
    splitter::CountLines("v.log");
  } catch (const ProgramExited& exited) {
    exitCode = exited.code;
  }
  EXPECT_EQ(exitCode, 255);
  EXPECT_NE(out_.find("Error 53 occurred in module SEGMIT   at address 0010:0001"),
            std::string::npos)
      << out_;
  EXPECT_TRUE(dir_.List().empty()) << dir_.List()[0];
}

// When the file on channel 1 was made, as the host tells it.
int64_t BirthOf(const std::string& name) {
  common::OpenFile(name, 1, common::FileMode::kLineInput);
  const int64_t born = common::IdentityOf(1).born;
  common::CloseFiles({1});
  return born;
}

// True when the host tells when a file was made and a write leaves it as it
// was, as Linux' statx and Windows do on most file systems (Wine may give
// a time that moves with each change instead).
bool HostKeepsBirths(const ScratchDir& dir) {
  dir.Write("born", "a");
  const int64_t born = BirthOf("born");
  std::ofstream(HostPath(dir.Join("born")), std::ios::binary | std::ios::app) << "b";
  const bool kept = born != 0 && BirthOf("born") == born;
  std::filesystem::remove(HostPath(dir.Join("born")));
  return kept;
}

// Another program changes the input after the count, right before the
// copy opens it: the lines counted are not all there, or not these, and the
// plan made from them would give parts missing or a single part. A file
// made in the removed one's place under its inode, as ext4 gives it, is
// told apart by its birth, else by its status change.
TEST_F(InputOpenTest, AnInputChangedBetweenTheCountAndTheCopyIsError62AndNoPartIsMade) {
  std::string text;
  for (int i = 10; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";  // 9 bytes each
  const std::string path = dir_.Join("IN.TXT");
  struct Case {
    const char* what;
    std::function<void()> change;
    bool refused;   // where the host keeps births; without them, every change is refused
    bool oneInode;  // the new file gets the old one's inode
  } cases[] = {
      {"cut to half", [&] { std::filesystem::resize_file(HostPath(path), text.size() / 2); }, true,
       false},
      {"truncated", [&] { std::filesystem::resize_file(HostPath(path), 0); }, true, false},
      {"replaced by rename, as long",
       [&] {
         dir_.Write("IN.NEW", std::string(text.size(), 'x') + "\r\n");
         std::filesystem::rename(HostPath(dir_.Join("IN.NEW")), HostPath(path));
       },
       true, false},
      {"removed and made again, as long, under its inode",
       [&] {
         std::filesystem::remove(HostPath(path));
         dir_.Write("IN.TXT", std::string(text.size(), 'y'));
       },
       true, true},
      // Grown, it still holds what was counted: split as planned, where the
      // host keeps births; else its changed status cannot be told from a
      // new file's.
      {"grown", [&] { dir_.Write("IN.TXT", text + "more\r\n"); }, false, true},
  };
  // Windows tells every file's birth.
  std::vector<bool> hiding = {false};
#ifndef _WIN32
  hiding.push_back(true);
#endif
  const bool births = HostKeepsBirths(dir_);
  std::string errors;
  platform::UseTestStderr(&errors);
  for (const bool hidden : hiding) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (hidden ? ", births hidden" : ""));
      const bool refused = c.refused || hidden || !births;
      dir_.Write("IN.TXT", text);
      FaultyHostFiles host;
      host.ChangeBefore(HostCall::kOpen, c.change, 2);  // the count's open is the first
      if (c.oneInode) host.GiveFilesOneInode();
      if (hidden) host.HideBirths();
      platform::UseHostFiles(&host);
      errors.clear();
      int number = FatalNumber([] {
        splitter::CountFindings found;
        int32_t lines = splitter::CountLines("in.txt", found);
        std::vector<std::string> parts;
        splitter::MakePartNames(parts, 3, "IN.TXT");
        splitter::CopyParts("IN.TXT", "in.txt", parts, lines, found.counted);
      });
      common::CloseAllFiles();  // a copy that ends leaves its input to the main routine's end
      platform::UseHostFiles(nullptr);
      if (refused) {
        EXPECT_EQ(number, 62);
        EXPECT_NE(out_.find(" at address 0010:0001"), std::string::npos) << out_;
        EXPECT_EQ(errors.rfind("segmit: cannot open IN.TXT: ", 0), 0u) << errors;
        EXPECT_NE(errors.find(" (error 62 at 0010:0001)"), std::string::npos) << errors;
        EXPECT_EQ(dir_.List(), std::vector<std::string>{"IN.TXT"});
      } else {
        EXPECT_EQ(number, -1) << out_;
        EXPECT_EQ(dir_.Read("IN.003"), text.substr(text.size() / 3 * 2) + "more\r\n");
      }
      for (const std::string& name : dir_.List())
        std::filesystem::remove(HostPath(dir_.Join(name)));
    }
  }
  platform::UseTestStderr(nullptr);
}

}  // namespace

#ifndef _WIN32

// Inputs are only ever opened for reading: a watcher of the input sees no
// write.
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
    ASSERT_GE(inotify_add_watch(watch, dir.Join("notes.log").c_str(),
                                IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MODIFY),
              0);
    ProgramRun result = RunProgram(run.program, run.args, dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    uint32_t seen = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        seen |= event->mask;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    close(watch);
    EXPECT_TRUE(seen & IN_OPEN) << run.program << ": the watch saw nothing";
    EXPECT_TRUE(seen & IN_CLOSE_NOWRITE) << run.program;
    EXPECT_FALSE(seen & IN_CLOSE_WRITE) << run.program << " opened its input for writing";
    EXPECT_FALSE(seen & IN_MODIFY) << run.program;
  }
}

}  // namespace

#endif  // _WIN32
