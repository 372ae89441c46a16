#include "common/file_failure.h"

namespace common {

Channel& UseChannel(int channel, FailedOp op) {
  Channel* file = OpenChannel(channel);
  if (file == nullptr) FatalError(52, op, static_cast<uint16_t>(channel));
  return *file;
}

void FailChannel(int channel, int number, FailedOp op) {
  ReleaseChannel(channel);
  FatalError(number, op, static_cast<uint16_t>(channel));
}

}  // namespace common
