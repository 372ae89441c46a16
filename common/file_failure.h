// How the file services fail: the failing file is closed, then the fatal
// report ends the program.
#pragma once

#include "common/channels.h"
#include "common/failure.h"

namespace common {

// The record of an open channel; error 52 for a bad or closed channel.
Channel& UseChannel(int channel, FailedOp op);

// Records the host's failure behind a failed write-out or close, if any, as
// the report's cause: the number back.
int NoteChannelFailure(const ChannelFailure& failure);

// Closes the channel's file (a write-out failing on the way cannot be
// reported any more) and ends in the report.
[[noreturn]] void FailChannel(int channel, int number, FailedOp op);
[[noreturn]] void FailChannel(int channel, const ChannelFailure& failure, FailedOp op);

}  // namespace common
