// Inputs are only ever opened for reading: an input that vanished before
// the count is error 53, never a new empty file, and a watcher of the input
// sees no write.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "splitter/segmit.h"
#include "tests/run_program.h"
#include "tests/test_services.h"

namespace {

// The real host, but another program removes the file right before its
// first open, as log rotation does between the exists test and the count.
class VanishingHostFiles final : public platform::HostFiles {
 public:
  explicit VanishingHostFiles(std::string path) : path_(std::move(path)) {}

  int Open(const std::string& path, platform::HostAccess access, int& handle) override {
    if (path == path_ && !removed_) removed_ = std::remove(path.c_str()) == 0;
    return Real().Open(path, access, handle);
  }
  int Create(const std::string& path, int& handle) override { return Real().Create(path, handle); }
  int Read(int handle, char* bytes, size_t count, size_t& got) override {
    return Real().Read(handle, bytes, count, got);
  }
  int Write(int handle, const char* bytes, size_t count, size_t& stored) override {
    return Real().Write(handle, bytes, count, stored);
  }
  int Seek(int handle, int64_t offset) override { return Real().Seek(handle, offset); }
  int Truncate(int handle) override { return Real().Truncate(handle); }
  int Close(int handle) override { return Real().Close(handle); }
  int Status(const std::string& path, platform::HostStatus& status) override {
    return Real().Status(path, status);
  }
  int HandleStatus(int handle, platform::HostStatus& status) override {
    return Real().HandleStatus(handle, status);
  }
  int List(const std::string& directory, std::vector<std::string>& names) override {
    return Real().List(directory, names);
  }
  int WorkingDirectory(std::string& path) override { return Real().WorkingDirectory(path); }
  int DriveFolders(char drive, std::string& root, std::string& current) override {
    return Real().DriveFolders(drive, root, current);
  }
  bool ReservedName(const std::string& component) override {
    return Real().ReservedName(component);
  }

 private:
  static platform::HostFiles& Real() { return platform::RealHost(); }
  std::string path_;
  bool removed_ = false;
};

class InputOpenTest : public ServicesTest {};

TEST_F(InputOpenTest, AnInputThatVanishedBeforeTheCountIsError53AndNotMade) {
  dir_.Write("v.log", "a\r\nb\r\n");
  ASSERT_TRUE(common::FileExists("V.LOG"));
  VanishingHostFiles host("v.log");
  platform::UseHostFiles(&host);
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
