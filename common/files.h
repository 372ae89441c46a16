// File channels 1 to 255 with the DOS-era rules for names, lines and
// positions. No operation returns an error: every failure ends the program
// through the fatal report. Reading and writing lines are declared in
// line_io.h, which comes with this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_mode.h"
#include "common/line_io.h"

namespace common {

// Byte positions are 32-bit: the largest one a channel tells. The length
// of a file of 2 GiB or more, or a position past it, is error 63.
constexpr int64_t kMaxPosition = std::numeric_limits<int32_t>::max();

void OpenFile(std::string_view name, int channel, FileMode mode);

// The host file open on a channel as its open found it: its identity and
// length, so that a later open can tell whether it has the same file. The
// birth (0 where the host does not tell it) or else the status change
// tells a new file given a removed one's inode from that one.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t length = 0;
  int64_t born = 0;
  int64_t changed = 0;
};
FileIdentity IdentityOf(int channel);

// Where a text ends at its first 1Ah, and what stands after it that the
// line reader never delivers. `position` is 0 when no text follows a 1Ah:
// there is none, or only more 1Ah bytes to the end (DOS padding).
struct TextAfterMark {
  int64_t position = 0;  // of the 1Ah, from 1
  int64_t line = 0;      // the line it stands in, from 1
  int64_t lineEnds = 0;  // CRs after it
  int64_t bytes = 0;     // after it
};

// For a line input at its end, `linesRead` lines delivered: the text after
// the 1Ah it ended at, read on from there.
TextAfterMark FindTextAfterMark(int channel, int64_t linesRead);

// For an input the exists test found as an ordinary file: the fatal report
// (53, at the open) when the channel holds something else by now, a FIFO or
// a device another program put in its place. Called before a byte is read.
void RequireOrdinaryFile(int channel);
// The same, and error 62 when the channel's file is not `counted`'s, or is
// shorter: the lines counted are not there to copy.
void RequireSameFile(int channel, const FileIdentity& counted);

// The fatal report (55, at the open of `channel`) when standard output
// writes to the file the input name stands for: the run's own text would go
// into its input. The report, too, then stays out of standard output.
void RefuseInputAsOutput(std::string_view name, int channel);

bool AtEnd(int channel);
int32_t FilePosition(int channel);  // 1-based position of the next byte
void SetFilePosition(int channel, int32_t position);
int32_t FileLength(int channel);

// Reads buffer.size() bytes from the 1-based position into the buffer; a
// short read fills the rest with 00h and makes AtEnd true.
void ReadBlock(int channel, int32_t position, std::string& buffer);

// Up to `most` bytes from the 1-based position on, where the channel read
// them, without a copy; at least one when `most` is above 0. The position
// then stands after them. For a caller that knows the file's length:
// asking for bytes past the end is error 62. Valid until the next call on
// the channel.
std::string_view ViewBlock(int channel, int32_t position, int32_t most);

// Closes the channels named (those not open are skipped); an empty list
// closes every file.
void CloseFiles(std::initializer_list<int> channels);
void CloseAllFiles();

// True when an ordinary file matches the name (wildcards allowed). A name
// the rules refuse ends in the fatal report (64, or 68 for another drive);
// one holding a blank is simply not found.
bool FileExists(std::string_view name);

// True when the name is taken for a new file: an ordinary file matches it,
// or any other directory entry (a directory, a link, dangling or not) holds
// it. Names are refused as by FileExists.
bool FileNameTaken(std::string_view name);

// For a name FileExists did not find: why an entry that holds it is not
// the file. Two or more entries equal to it ignoring case and none
// exactly (`alike` gets their names), a hidden or system file, or a
// folder.
enum class MissingFile { kUnexplained, kCaseTwins, kHidden, kFolder };
MissingFile ExplainMissingFile(std::string_view name, std::vector<std::string>& alike);
// The index of the first name taken, as by FileNameTaken, else npos: the
// names asked all at once, which one reading of the held folder answers.
size_t FirstTakenName(const std::vector<std::string>& names);

// Holds the folder that the file `name` is found in, as typed, until
// CloseAllFiles: the files made under names in that folder (the parts of
// it, the output) go into it, and are tested against its entries, read
// once for all of them and again only when the folder changed since. Names
// are refused as by FileExists.
void HoldFolderOf(std::string_view name);

}  // namespace common
