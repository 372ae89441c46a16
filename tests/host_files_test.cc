#include "platform/host_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/faulty_host_files.h"
#include "tests/support/run_program.h"

namespace {

using platform::HostAccess;
using platform::HostStatus;
using platform::RealHostFiles;

TEST(RealHostFilesTest, ReportsErrnoOfEachFailure) {
  ScratchDir dir;
  RealHostFiles host;
  int handle = -1;
  EXPECT_EQ(host.Open(dir.Join("missing"), HostAccess::kRead, handle), ENOENT);
  std::vector<std::string> names;
#ifdef _WIN32
  // Windows' own codes for these, as the host turns them into errno values:
  // access denied for a folder, path not found for a missing one.
  EXPECT_EQ(host.Open(dir.path(), HostAccess::kWrite, handle), EACCES);
  EXPECT_EQ(host.Create(dir.Join("missing/x"), handle), ENOTDIR);
  EXPECT_EQ(host.List(dir.Join("missing"), names), ENOTDIR);
#else
  EXPECT_EQ(host.Open(dir.path(), HostAccess::kWrite, handle), EISDIR);
  EXPECT_EQ(host.Create(dir.Join("missing/x"), handle), ENOENT);
  EXPECT_EQ(host.List(dir.Join("missing"), names), ENOENT);
#endif
  HostStatus status;
  EXPECT_EQ(host.Status(dir.Join("missing"), status), ENOENT);
  char byte = 0;
  size_t got = 0;
  EXPECT_EQ(host.Read(-1, &byte, 1, got), EBADF);
}

TEST(RealHostFilesTest, CreatesWritesReadsAndLists) {
  ScratchDir dir;
  dir.Write("old.txt", "old contents");
  dir.MakeFolders("sub");
  RealHostFiles host;
  int handle = -1;
  ASSERT_EQ(host.Open(dir.Join("old.txt"), HostAccess::kReadWrite, handle), 0);
  HostStatus status;
  ASSERT_EQ(host.HandleStatus(handle, status), 0);
  EXPECT_EQ(status.size, 12);
  EXPECT_TRUE(status.isRegular);
  EXPECT_EQ(host.Truncate(handle), 0);
  size_t stored = 0;
  EXPECT_EQ(host.Write(handle, "new", 3, stored), 0);
  EXPECT_EQ(stored, 3u);
  EXPECT_EQ(host.Seek(handle, 1), 0);
  char bytes[8] = {};
  size_t got = 0;
  EXPECT_EQ(host.Read(handle, bytes, sizeof bytes, got), 0);
  EXPECT_EQ(std::string(bytes, got), "ew");
  EXPECT_EQ(host.Close(handle), 0);

  std::vector<std::string> names;
  ASSERT_EQ(host.List(dir.path(), names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"old.txt", "sub"}));
  ASSERT_EQ(host.Status(dir.Join("sub"), status), 0);
  EXPECT_TRUE(status.isDirectory);
}

TEST(FaultyHostFilesTest, StrikesTheChosenCallOnceAndLogsEveryCall) {
  ScratchDir dir;
  dir.Write("a.txt", "abc");
  FaultyHostFiles host;
  host.FailCall(HostCall::kOpen, EMFILE, 2);
  host.ShortenWrite(2);
  int handle = -1;
  EXPECT_EQ(host.Open(dir.Join("a.txt"), HostAccess::kRead, handle), 0);
  EXPECT_EQ(host.Close(handle), 0);
  EXPECT_EQ(host.Open(dir.Join("a.txt"), HostAccess::kWrite, handle), EMFILE);
  ASSERT_EQ(host.Open(dir.Join("a.txt"), HostAccess::kWrite, handle), 0);

  size_t stored = 0;
  EXPECT_EQ(host.Write(handle, "xyz", 3, stored), 0);
  EXPECT_EQ(stored, 2u);  // what reached the file
  EXPECT_EQ(host.Write(handle, "!", 1, stored), 0);
  EXPECT_EQ(stored, 1u);
  EXPECT_EQ(host.Close(handle), 0);
  EXPECT_EQ(dir.Read("a.txt"), "xy!");

  EXPECT_EQ(host.CountOf(HostCall::kOpen), 3);
  EXPECT_EQ(host.CountOf(HostCall::kWrite), 2);
  ASSERT_EQ(host.calls().size(), 7u);
  EXPECT_EQ(host.calls()[2].path, dir.Join("a.txt"));
  EXPECT_EQ(host.calls()[2].access, HostAccess::kWrite);
  EXPECT_EQ(host.calls()[4].count, 3u);
}

}  // namespace
