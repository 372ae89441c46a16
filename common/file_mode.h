// The modes a channel is opened in, apart from the file services, so that
// the channel records and the error tables need not include them.
#pragma once

namespace common {

// kNewOutput is output to a file created by this open: a name that any
// directory entry already holds (a file, a directory, a link) is error 58,
// so nothing is ever emptied or written through a link. kBlockInput is
// block mode for an input: read-only, and a missing file is error 53, never
// created.
enum class FileMode { kLineInput, kOutput, kNewOutput, kBlock, kBlockInput };

constexpr bool IsOutputMode(FileMode mode) {
  return mode == FileMode::kOutput || mode == FileMode::kNewOutput;
}

constexpr bool IsBlockMode(FileMode mode) {
  return mode == FileMode::kBlock || mode == FileMode::kBlockInput;
}

}  // namespace common
