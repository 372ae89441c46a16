// How the file services fail: the failing file is closed, then the fatal
// report ends the program.
#pragma once

#include "common/channels.h"
#include "common/failure.h"

namespace common {

// The record of an open channel; error 52 for a bad or closed channel.
Channel& UseChannel(int channel, FailedOp op);

// Closes the channel's file (a write-out failing on the way cannot be
// reported any more) and ends in the report.
[[noreturn]] void FailChannel(int channel, int number, FailedOp op);

}  // namespace common
