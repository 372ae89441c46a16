// Devices as outputs (c:\dev\null reaches /dev/null): never emptied,
// never full, and their own error numbers.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/files.h"
#include "platform/testing.h"
#include "tests/support/test_services.h"

namespace {

using DevicesTest = ServicesTest;

TEST_F(DevicesTest, DevicesAreNeitherEmptiedNorFull) {
  platform::UseHostFiles(&host_);
  host_.ShortenWrite(1);
  common::OpenFile("c:\\dev\\null", 2, common::FileMode::kOutput);
  common::WriteLine(2, "ab");
  common::CloseFiles({2});
  std::vector<size_t> writes;
  for (const auto& call : host_.calls())
    if (call.what == HostCall::kWrite) writes.push_back(call.count);
  EXPECT_EQ(writes, (std::vector<size_t>{4, 3}));  // the rest after a part
  EXPECT_EQ(host_.CountOf(HostCall::kTruncate), 0);
}

// A printer's failures: out of paper, a write fault, not ready.
TEST_F(DevicesTest, DeviceFailuresHaveNumbersOfTheirOwn) {
  auto writeDevice = [] {
    common::OpenFile("c:\\dev\\null", 2, common::FileMode::kOutput);
    common::WriteLine(2, "x");
    common::CloseFiles({2});
  };
  struct Case {
    int error;
    int number;
  } cases[] = {{ENOSPC, 27}, {EIO, 25}, {ENOMEDIUM, 24}};
  for (const auto& c : cases) {
    FaultyHostFiles host;  // fresh faults and log for every row
    platform::UseHostFiles(&host);
    host.FailCall(HostCall::kWrite, c.error);
    EXPECT_EQ(FatalNumber(writeDevice), c.number) << c.error;
    platform::UseHostFiles(nullptr);
  }
}

}  // namespace
