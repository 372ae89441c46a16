#include "common/channels.h"

#include <array>
#include <new>

#include "common/dos_errors.h"
#include "platform/host_files.h"

namespace common {

namespace {

using platform::Host;

std::array<std::unique_ptr<Channel>, kLastChannel + 1> channels;

// Old contents go once, at the first write-out or at close.
ChannelFailure EmptyOnce(Channel& file) {
  if (file.emptied) return {};
  if (const platform::HostError error = Host().Truncate(file.handle))
    return {WriteErrorNumber(error.error), error};
  file.emptied = true;
  return {};
}

ChannelFailure FinishOutput(Channel& file) {
  size_t count = file.fill;
  file.fill = 0;
  if (count > 0) return WriteOut(file, file.buffer.get(), count);
  return EmptyOnce(file);
}

ChannelFailure Release(std::unique_ptr<Channel> file) {
  const bool output = IsOutputMode(file->mode);
  ChannelFailure failure = output ? FinishOutput(*file) : ChannelFailure();
  const platform::HostError error = Host().Close(file->handle);
  if (!failure && error && output)
    failure = {WriteErrorNumber(error.error, file->characterDevice), error};
  return failure;
}

}  // namespace

Channel* OpenChannel(int channel) {
  if (channel < 1 || channel > kLastChannel) return nullptr;
  return channels[channel].get();
}

void AttachChannel(int channel, std::unique_ptr<Channel> file) {
  channels[channel] = std::move(file);
}

bool IsOpenElsewhere(uint64_t device, uint64_t inode, FileMode mode) {
  for (const auto& other : channels) {
    if (other && other->device == device && other->inode == inode &&
        (IsOutputMode(other->mode) || IsOutputMode(mode)))
      return true;
  }
  return false;
}

void FreeBuffer::operator()(char* bytes) const {
  platform::FreePages(bytes);
}

Buffer NewBuffer(size_t size) {
  void* bytes = platform::AllocatePages(size);
  if (bytes == nullptr) throw std::bad_alloc();
  return Buffer(static_cast<char*>(bytes));
}

ChannelFailure WriteOut(Channel& file, const char* bytes, size_t count) {
  if (const ChannelFailure failure = EmptyOnce(file)) return failure;
  while (count > 0) {
    size_t stored = 0;
    if (const platform::HostError error = Host().Write(file.handle, bytes, count, stored))
      return {WriteErrorNumber(error.error, file.characterDevice), error};
    file.start += static_cast<int64_t>(stored);
    // A write that stores less is not yet a full disk: writing the rest
    // tells why (a full disk then fails with its own error). One that
    // stores nothing and names no error leaves nothing to ask: a regular
    // file is full then, as DOS would say; a device or pipe has failed.
    if (stored == 0) return {file.regular ? kDiskFull : kDeviceWriteFault, {}};
    bytes += stored;
    count -= stored;
  }
  return {};
}

ChannelFailure ReleaseChannel(int channel) {
  if (OpenChannel(channel) == nullptr) return {};
  return Release(std::move(channels[channel]));
}

void ReleaseEveryChannelQuietly() {
  for (auto& file : channels) {
    if (file) Release(std::move(file));
  }
}

}  // namespace common
