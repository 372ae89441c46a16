// Host failures as DOS error numbers, one table per kind of operation.
#include "common/dos_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "common/files.h"
#include "platform/testing.h"
#include "tests/support/test_services.h"

namespace {

using DosErrorsTest = ServicesTest;

// Each row makes one host call fail with one error, runs a short body that comes to that call, and
// compares the number of the fatal end with the one expected. The same host error can give
// different numbers: EACCES is 75 when line input opens a file, but 67 when an output file is
// created.
TEST_F(DosErrorsTest, HostFailuresBecomeErrorNumbers) {
  dir_.Write("a.txt", "a\r\nb\r\n");
  std::string line;
  auto readLine = [&] {
    common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
    common::ReadLine(1, line);
  };
  auto openOutput = [] { common::OpenFile("a.txt", 2, common::FileMode::kOutput); };
  auto createOutput = [] { common::OpenFile("new.txt", 2, common::FileMode::kOutput); };
  auto createBlock = [] { common::OpenFile("new.dat", 1, common::FileMode::kBlock); };
  // Runs through creation, opening, the write-out at the close, truncation and the close itself,
  // so one body serves the failures of all these calls.
  auto writeAndClose = [] {
    common::OpenFile("o.txt", 2, common::FileMode::kOutput);
    common::WriteLine(2, "x");
    common::CloseFiles({2});
  };
  auto readBlock = [&] {
    common::OpenFile("a.txt", 1, common::FileMode::kBlock);
    line.assign(4, ' ');
    common::ReadBlock(1, 1, line);
  };
  auto setPosition = [] {
    common::OpenFile("a.txt", 1, common::FileMode::kLineInput);
    common::SetFilePosition(1, 2);
  };
  // `nth` counts calls of the same kind from 1, which lets a row pass over an earlier call that
  // must succeed, such as the close that ends a creation.
  struct Case {
    HostCall call;
    int error;
    int nth;
    std::function<void()> body;
    int number;
  } cases[] = {
      {HostCall::kOpen, EACCES, 1, readLine, 75},
      {HostCall::kOpen, EBUSY, 1, readLine, 70},
      {HostCall::kOpen, EMFILE, 1, readLine, 67},
      {HostCall::kOpen, ELOOP, 1, readLine, 53},  // any other failure of line input
      {HostCall::kOpen, ELOOP, 1, openOutput, 75},
      {HostCall::kOpen, EROFS, 1, openOutput, 70},  // write-protected
#ifdef ENOMEDIUM  // Linux's: no medium in the drive, or one it cannot read
      {HostCall::kOpen, ENOMEDIUM, 1, readLine, 71},
      {HostCall::kOpen, EMEDIUMTYPE, 1, readLine, 72},
#endif
      {HostCall::kCreate, ENOSPC, 1, createOutput, 67},
      {HostCall::kCreate, EACCES, 1, createOutput, 67},
      {HostCall::kCreate, EACCES, 1, createBlock, 75},
      {HostCall::kCreate, ENOENT, 1, createOutput, 53},
      {HostCall::kOpen, ENOENT, 2, createOutput, 53},  // vanished after creation
      {HostCall::kRead, EIO, 1, readLine, 57},
      {HostCall::kRead, EIO, 1, readBlock, 57},
      {HostCall::kWrite, ENOSPC, 1, writeAndClose, 61},
      {HostCall::kWrite, EROFS, 1, writeAndClose, 70},
      {HostCall::kWrite, EPERM, 1, writeAndClose, 75},
#ifdef ENOMEDIUM
      {HostCall::kWrite, ENOMEDIUM, 1, writeAndClose, 71},
#endif
      {HostCall::kTruncate, EIO, 1, writeAndClose, 57},
      {HostCall::kClose, EIO, 2, writeAndClose, 57},  // the first close ends the creation
      {HostCall::kSeek, EINVAL, 1, setPosition, 63},
  };
  // Every row ends fatally, and a fatal end frees the channels, so the next row can open 1 and 2
  // again.
  for (const auto& c : cases) {
    FaultyHostFiles host;  // fresh faults and log for every row
    platform::UseHostFiles(&host);
    host.FailCall(c.call, c.error, c.nth);
    EXPECT_EQ(FatalNumber(c.body), c.number) << c.error << " on call " << static_cast<int>(c.call);
    // The host goes out of scope with this row, so it must not stay installed.
    platform::UseHostFiles(nullptr);
    // A file left behind would be opened by the next row instead of created, and a fault set on
    // the create call would not be met. Removing a name that is not there does no harm.
    for (const char* made : {"NEW.TXT", "NEW.DAT", "O.TXT"})
      std::filesystem::remove(HostPath(dir_.Join(made)));
  }
  // Opening for output does not clear the old contents at once, so the refused opens of this file
  // must have left it whole.
  EXPECT_EQ(dir_.Read("a.txt"), "a\r\nb\r\n");
}

}  // namespace
