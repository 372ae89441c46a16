#include "platform/host_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/faulty_host_files.h"
#include "tests/support/run_program.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>

#include <functional>

#include "common/dos_errors.h"
#include "common/file_mode.h"
#include "platform/windows/host_errors.h"
#include "tests/support/windows/run_windows.h"
#endif

namespace {

using platform::HostAccess;
using platform::HostStatus;
using platform::RealHostFiles;

TEST(RealHostFilesTest, ReportsErrnoOfEachFailure) {
  ScratchDir dir;
  RealHostFiles host;
  int handle = -1;
  EXPECT_EQ(host.Open(dir.Join("missing"), HostAccess::kRead, handle).error, ENOENT);
  std::vector<std::string> names;
#ifdef _WIN32
  // Windows' own codes for these, as the host turns them into errno values:
  // access denied for a folder, path not found for a missing one.
  EXPECT_EQ(host.Open(dir.path(), HostAccess::kWrite, handle).error, EACCES);
  EXPECT_EQ(host.Create(dir.Join("missing/x"), handle).error, ENOTDIR);
  EXPECT_EQ(host.List(dir.Join("missing"), names).error, ENOTDIR);
#else
  EXPECT_EQ(host.Open(dir.path(), HostAccess::kWrite, handle).error, EISDIR);
  EXPECT_EQ(host.Create(dir.Join("missing/x"), handle).error, ENOENT);
  EXPECT_EQ(host.List(dir.Join("missing"), names).error, ENOENT);
#endif
  HostStatus status;
  EXPECT_EQ(host.Status(dir.Join("missing"), status).error, ENOENT);
  char byte = 0;
  size_t got = 0;
  EXPECT_EQ(host.Read(-1, &byte, 1, got).error, EBADF);
}

TEST(RealHostFilesTest, CreatesWritesReadsAndLists) {
  ScratchDir dir;
  dir.Write("old.txt", "old contents");
  dir.MakeFolders("sub");
  RealHostFiles host;
  int handle = -1;
  ASSERT_EQ(host.Open(dir.Join("old.txt"), HostAccess::kReadWrite, handle).error, 0);
  HostStatus status;
  ASSERT_EQ(host.HandleStatus(handle, status).error, 0);
  EXPECT_EQ(status.size, 12);
  EXPECT_TRUE(status.isRegular);
  EXPECT_EQ(host.Truncate(handle).error, 0);
  size_t stored = 0;
  EXPECT_EQ(host.Write(handle, "new", 3, stored).error, 0);
  EXPECT_EQ(stored, 3u);
  EXPECT_EQ(host.Seek(handle, 1).error, 0);
  char bytes[8] = {};
  size_t got = 0;
  EXPECT_EQ(host.Read(handle, bytes, sizeof bytes, got).error, 0);
  EXPECT_EQ(std::string(bytes, got), "ew");
  EXPECT_EQ(host.Close(handle).error, 0);

  std::vector<std::string> names;
  ASSERT_EQ(host.List(dir.path(), names).error, 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"old.txt", "sub"}));
  ASSERT_EQ(host.Status(dir.Join("sub"), status).error, 0);
  EXPECT_TRUE(status.isDirectory);
}

#ifndef _WIN32
// The held folder's stamp compares these times: whole seconds would miss a
// change within the second.
TEST(RealHostFilesTest, StatusTimesKeepTheirNanoseconds) {
  ScratchDir dir;
  dir.Write("stamped.txt", "x");
  const struct timespec times[2] = {{1'700'000'000, 123'456'789}, {1'700'000'000, 987'654'321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.Join("stamped.txt").c_str(), times, 0), 0);
  RealHostFiles host;
  HostStatus byPath, byHandle;
  ASSERT_EQ(host.Status(dir.Join("stamped.txt"), byPath).error, 0);
  EXPECT_EQ(byPath.modified, 1'700'000'000'987'654'321);
  int handle = -1;
  ASSERT_EQ(host.Open(dir.Join("stamped.txt"), HostAccess::kRead, handle).error, 0);
  ASSERT_EQ(host.HandleStatus(handle, byHandle).error, 0);
  host.Close(handle);
  EXPECT_EQ(byHandle.modified, byPath.modified);
  EXPECT_EQ(byHandle.changed, byPath.changed);
}

// What went wrong in the child below, as its exit code.
enum FolderStep : int {
  kHeldAndTakesFiles = 0,
  kNoUser,
  kNotHeld,
  kCreateFailed,
  kStatusFailed,
  kListingNotRefused,
  kStampFailed,
};

int UseFolderOneMayEnterButNotRead(const std::string& path) {
  RealHostFiles host;
  platform::HostFolder folder;
  if (host.OpenFolder(path, folder).error != 0) return kNotHeld;
  int handle = -1;
  if (host.CreateIn(folder, "MADE.001", handle).error != 0) return kCreateFailed;
  host.Close(handle);
  HostStatus status;
  if (host.StatusIn(folder, "MADE.001", status).error != 0 || !status.isRegular)
    return kStatusFailed;
  if (host.ListFolder(folder, [](std::string_view) {}).error != EACCES) return kListingNotRefused;
  if (host.HandleStatus(folder.handle, status).error != 0 || !status.isDirectory)
    return kStampFailed;
  host.Close(folder.handle);
  return kHeldAndTakesFiles;
}

// A folder one may write in and enter but not read (mode 0300) is held all
// the same: the files made in it land in it and its entries answer, only
// its listing is refused. Run as a user the permissions bind: root is made
// nobody in a child of its own.
TEST(RealHostFilesTest, AFolderOneMayEnterButNotReadIsHeldAndTakesFiles) {
  ScratchDir dir;
  dir.MakeFolders("shut");
  const std::string shut = dir.Join("shut");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0) {
      const uid_t nobody = 65534;
      if (::chown(shut.c_str(), nobody, nobody) != 0 || ::setgid(nobody) != 0 ||
          ::setuid(nobody) != 0)
        ::_exit(kNoUser);
    }
    if (::chmod(shut.c_str(), 0300) != 0) ::_exit(kNoUser);
    ::_exit(UseFolderOneMayEnterButNotRead(shut));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kHeldAndTakesFiles);
  ::chmod(shut.c_str(), 0700);
  EXPECT_EQ(dir.Read("shut/MADE.001"), "");
}
#endif

TEST(FaultyHostFilesTest, StrikesTheChosenCallOnceAndLogsEveryCall) {
  ScratchDir dir;
  dir.Write("a.txt", "abc");
  FaultyHostFiles host;
  host.FailCall(HostCall::kOpen, EMFILE, 2);
  host.ShortenWrite(2);
  int handle = -1;
  EXPECT_EQ(host.Open(dir.Join("a.txt"), HostAccess::kRead, handle).error, 0);
  EXPECT_EQ(host.Close(handle).error, 0);
  EXPECT_EQ(host.Open(dir.Join("a.txt"), HostAccess::kWrite, handle).error, EMFILE);
  ASSERT_EQ(host.Open(dir.Join("a.txt"), HostAccess::kWrite, handle).error, 0);

  size_t stored = 0;
  EXPECT_EQ(host.Write(handle, "xyz", 3, stored).error, 0);
  EXPECT_EQ(stored, 2u);  // what reached the file
  EXPECT_EQ(host.Write(handle, "!", 1, stored).error, 0);
  EXPECT_EQ(stored, 1u);
  EXPECT_EQ(host.Close(handle).error, 0);
  EXPECT_EQ(dir.Read("a.txt"), "xy!");

  EXPECT_EQ(host.CountOf(HostCall::kOpen), 3);
  EXPECT_EQ(host.CountOf(HostCall::kWrite), 2);
  ASSERT_EQ(host.calls().size(), 7u);
  EXPECT_EQ(host.calls()[2].path, dir.Join("a.txt"));
  EXPECT_EQ(host.calls()[2].access, HostAccess::kWrite);
  EXPECT_EQ(host.calls()[4].count, 3u);
}

}  // namespace

#ifdef _WIN32

// The Windows host of the file services: its failures, as the DOS error
// numbers a Linux run reports, its device names, and files past 2 GiB.
namespace {

using common::FileMode;
using platform::HostAccess;
using platform::HostStatus;
using platform::RealHostFiles;

enum class Op { kOpenInput, kOpenOutput, kCreate, kRead, kWrite, kDrive };

// The DOS number the file services give a host failure in that operation.
int NumberFor(Op op, int error) {
  switch (op) {
    case Op::kOpenInput:
      return common::OpenErrorNumber(error, FileMode::kLineInput);
    case Op::kOpenOutput:
      return common::OpenErrorNumber(error, FileMode::kOutput);
    case Op::kCreate:
      return common::CreateErrorNumber(error, FileMode::kNewOutput);
    case Op::kRead:
      return common::ReadErrorNumber(error);
    case Op::kWrite:
      return common::WriteErrorNumber(error);
    case Op::kDrive:
      return error == ENODEV ? 68 : -1;  // what CheckHostName makes of it
  }
  return -1;
}

// Each failure a Windows run can meet, made for real where Wine can make
// it, else by its Windows code, and the number it ends in: the number a
// Linux run reports for the same failure.
TEST(WindowsHostFilesTest, FailuresEndInTheNumbersOfALinuxRun) {
  ScratchDir dir;
  dir.Write("there.txt", "x");
  dir.Write("held.txt", "held");
  dir.MakeFolders("sub");
  RealHostFiles host;
  HeldFile held(dir.Join("held.txt"));
  int handle = -1;
  char byte = 0;
  size_t count = 0;
  std::string root, current;
  struct Case {
    const char* what;
    Op op;
    std::function<platform::HostError()> fail;
    int number;
  } cases[] = {
      {"missing file", Op::kOpenInput,
       [&] { return host.Open(dir.Join("missing.txt"), HostAccess::kRead, handle); }, 53},
      {"missing folder", Op::kOpenInput,
       [&] { return host.Open(dir.Join("nodir/x.txt"), HostAccess::kRead, handle); }, 76},
      {"folder opened to write", Op::kOpenOutput,
       [&] { return host.Open(dir.Join("sub"), HostAccess::kWrite, handle); }, 75},
      {"held without sharing", Op::kOpenInput,
       [&] { return host.Open(dir.Join("held.txt"), HostAccess::kRead, handle); }, 70},
      {"name taken", Op::kCreate, [&] { return host.Create(dir.Join("there.txt"), handle); }, 58},
      {"created in a missing folder", Op::kCreate,
       [&] { return host.Create(dir.Join("nodir/x.txt"), handle); }, 53},
      {"no such drive", Op::kDrive, [&] { return host.DriveFolders('1', root, current); }, 68},
      {"closed handle", Op::kRead, [&] { return host.Read(-1, &byte, 1, count); }, 57},
      {"disk full", Op::kWrite, [] { return platform::HostErrorFromWindows(ERROR_DISK_FULL); }, 61},
      {"write-protected", Op::kCreate,
       [] { return platform::HostErrorFromWindows(ERROR_WRITE_PROTECT); }, 70},
      {"drive not ready", Op::kOpenInput,
       [] { return platform::HostErrorFromWindows(ERROR_NOT_READY); }, 71},
      {"lock violation", Op::kWrite,
       [] { return platform::HostErrorFromWindows(ERROR_LOCK_VIOLATION); }, 70},
      {"no directory entry left", Op::kCreate,
       [] { return platform::HostErrorFromWindows(ERROR_CANNOT_MAKE); }, 67},
      {"device fault", Op::kRead, [] { return platform::HostErrorFromWindows(ERROR_CRC); }, 57},
  };
  for (const Case& c : cases) {
    const platform::HostError error = c.fail();
    EXPECT_NE(error.error, 0) << c.what;
    EXPECT_EQ(NumberFor(c.op, error.error), c.number) << c.what << ": errno " << error.error;
  }
  // A file held without sharing can still be looked at, so it is found.
  HostStatus status;
  EXPECT_EQ(host.Status(dir.Join("held.txt"), status).error, 0);
  EXPECT_TRUE(status.isRegular);
  EXPECT_EQ(status.size, 4);
}

// The Windows code travels with its errno: two failures of one errno each
// tell their own words, however many others were turned since; without a
// code the words are the C library's.
TEST(WindowsHostFilesTest, EachFailureTellsTheWordsOfItsOwnCode) {
  const platform::HostError noEntry = platform::HostErrorFromWindows(ERROR_CANNOT_MAKE);
  const platform::HostError full = platform::HostErrorFromWindows(ERROR_DISK_FULL);
  ASSERT_EQ(noEntry.error, ENOSPC);
  ASSERT_EQ(full.error, ENOSPC);
  const std::string noEntryWords = platform::HostErrorWords(noEntry);
  const std::string fullWords = platform::HostErrorWords(full);
  EXPECT_NE(noEntryWords, fullWords);
  EXPECT_EQ(platform::HostErrorWords(noEntry), noEntryWords);
  EXPECT_EQ(std::string(platform::HostErrorWords(ENOSPC)), std::strerror(ENOSPC));
}

TEST(WindowsHostFilesTest, TruncateKeepsTheFilePointerAsFtruncateDoes) {
  ScratchDir dir;
  dir.Write("old.txt", "old contents");
  RealHostFiles host;
  int handle = -1;
  ASSERT_EQ(host.Open(dir.Join("old.txt"), HostAccess::kWrite, handle).error, 0);
  ASSERT_EQ(host.Seek(handle, 4).error, 0);
  ASSERT_EQ(host.Truncate(handle).error, 0);
  size_t stored = 0;
  ASSERT_EQ(host.Write(handle, "new", 3, stored).error, 0);
  ASSERT_EQ(host.Close(handle).error, 0);
  EXPECT_EQ(dir.Read("old.txt"), std::string(4, '\0') + "new");
}

// A held folder cannot be renamed, so its path leads to it while files are
// made in it by that path; once let go, it can.
TEST(WindowsHostFilesTest, AHeldFolderKeepsItsPath) {
  ScratchDir dir;
  dir.MakeFolders("sub");
  RealHostFiles host;
  platform::HostFolder folder;
  ASSERT_EQ(host.OpenFolder(dir.Join("sub"), folder).error, 0);
  EXPECT_FALSE(MoveFileW(HostPath(dir.Join("sub")).c_str(), HostPath(dir.Join("moved")).c_str()));
  int handle = -1;
  ASSERT_EQ(host.CreateIn(folder, "NOTES.001", handle).error, 0);
  ASSERT_EQ(host.Close(handle).error, 0);
  HostStatus status;
  EXPECT_EQ(host.StatusIn(folder, "notes.001", status).error, 0);  // in any case
  ASSERT_EQ(host.Close(folder.handle).error, 0);
  EXPECT_TRUE(MoveFileW(HostPath(dir.Join("sub")).c_str(), HostPath(dir.Join("moved")).c_str()));
  EXPECT_TRUE(dir.Has("moved/NOTES.001"));
}

TEST(WindowsHostFilesTest, ListsNamesAsCodePage437AndLeavesOutOthers) {
  ScratchDir dir;
  dir.Write("plain.txt", "");
  dir.Write("\x8E\x81.txt", "");  // Ä and ü, which the code page has
  // Zhe, which it has not.
  CloseHandle(CreateFileW((HostPath(dir.path()).wstring() + L"\\\x0416.txt").c_str(), GENERIC_WRITE,
                          0, nullptr, CREATE_NEW, 0, nullptr));
  RealHostFiles host;
  std::vector<std::string> names;
  ASSERT_EQ(host.List(dir.path(), names).error, 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"plain.txt", "\x8E\x81.txt"}));
}

TEST(WindowsHostFilesTest, DrivesAnswerWithRootAndCurrentDirectory) {
  RealHostFiles host;
  std::string working, root, current;
  ASSERT_EQ(host.WorkingDirectory(working).error, 0);
  ASSERT_EQ(host.DriveFolders(0, root, current).error, 0);
  EXPECT_EQ(current, ".");
  EXPECT_EQ(working.rfind(root, 0), 0u) << working << " is not on " << root;
  ASSERT_EQ(host.DriveFolders(working[0] & ~0x20, root, current).error, 0);
  EXPECT_EQ(current, ".");
  EXPECT_EQ(host.DriveFolders(':', root, current).error, ENODEV);
}

// Reserved in any case and with any extension; the names beside them
// are files like any other.
TEST(WindowsHostFilesTest, DeviceNamesAreReserved) {
  RealHostFiles host;
  for (const char* name : {"CON", "PRN", "AUX", "NUL", "NUL.TXT", "CON.001", "COM1", "COM9.DOC",
                           "LPT1", "LPT9", "COM\xFD", "CONIN$", "CONOUT$"})
    EXPECT_TRUE(host.ReservedName(name)) << name;
  for (const char* name : {"COM0", "LPT0", "COM10", "CONS", "NULL.TXT", "XNUL", "COM", "PRN2"})
    EXPECT_FALSE(host.ReservedName(name)) << name;
}

TEST(WindowsHostFilesTest, SizesAndPositionsPast2GiB) {
  ScratchDir dir;
  const int64_t twoGiB = int64_t{1} << 31;
  dir.WriteAt("big.dat", twoGiB, "ab\r\n");
  RealHostFiles host;
  int handle = -1;
  ASSERT_EQ(host.Open(dir.Join("big.dat"), HostAccess::kRead, handle).error, 0);
  HostStatus status;
  ASSERT_EQ(host.HandleStatus(handle, status).error, 0);
  EXPECT_EQ(status.size, twoGiB + 4);
  ASSERT_EQ(host.Seek(handle, twoGiB).error, 0);
  char bytes[8] = {};
  size_t got = 0;
  ASSERT_EQ(host.Read(handle, bytes, sizeof bytes, got).error, 0);
  EXPECT_EQ(std::string(bytes, got), "ab\r\n");
  EXPECT_EQ(host.Close(handle).error, 0);
}

}  // namespace

#endif  // _WIN32
