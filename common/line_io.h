// The line reader's read-ahead, shared with the end-of-input test and the
// positions.
#pragma once

#include <cstdint>

#include "common/channels.h"
#include "common/failure.h"

namespace common {

// True while a byte is left to deliver; refills the read-ahead as needed.
bool HasLineByte(int channel, Channel& file, FailedOp op);

// Forgets the read-ahead: the next byte delivered is the one at `offset`.
void DropReadAhead(Channel& file, int64_t offset);

}  // namespace common
