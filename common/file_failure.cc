#include "common/file_failure.h"

#include "common/dos_errors.h"

namespace common {

Channel& UseChannel(int channel, FailedOp op) {
  Channel* file = OpenChannel(channel);
  if (file == nullptr) FatalError(kBadChannel, op, static_cast<uint16_t>(channel));
  return *file;
}

namespace {

const char* Doing(FailedOp op) {
  switch (op) {
    case FailedOp::kOpen:
      return "open";
    case FailedOp::kWriteLine:
    case FailedOp::kClose:
      return "write";
    case FailedOp::kSetPosition:
      return "seek in";
    default:
      return "read";
  }
}

}  // namespace

int NoteChannelFailure(const ChannelFailure& failure) {
  return failure.host ? NoteHostError(failure.host, failure.number) : failure.number;
}

void FailChannel(int channel, int number, FailedOp op) {
  if (const Channel* file = OpenChannel(channel)) {
    NoteFailedFile(Doing(op), file->name);
    // Closed here, so the report no longer finds it among the open files.
    if (IsOutputMode(file->mode)) NoteIncompleteFile(file->name);
  }
  // The host's failure of this last write-out is the latest it told.
  NoteChannelFailure(ReleaseChannel(channel));
  FatalError(number, op, static_cast<uint16_t>(channel));
}

void FailChannel(int channel, const ChannelFailure& failure, FailedOp op) {
  FailChannel(channel, NoteChannelFailure(failure), op);
}

}  // namespace common
