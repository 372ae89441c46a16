// The one way from a normalised DOS name to a host path, used alike by the
// exists test, the opens and the creation of new files: each component is
// the host entry of the same name, else one equal to it ignoring letter
// case, else one whose own 8 + 3 form equals it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/file_names.h"

namespace common {

struct HostFile {
  std::string path;    // the entry found, or where a new file gets the DOS name
  bool found = false;  // some entry holds the name: a file, a directory or a link
};

// The name's first fault on this host: 68 for a drive the host lacks, the
// name's own error (64), or 64 when a component names one of the host's
// devices. 0 for a name the file services may go on with.
int CheckHostName(const DosPath& path);

// The host file a name stands for: 0, or 64 (".." above the root), 68 (no
// such drive) or 76 (a directory of the path is missing). Not for wildcard names.
int FindHostFile(const DosPath& path, HostFile& file);

// The exists test: an ordinary file (through links) answers the name or,
// for a wildcard name or a directory name, matches it. ".." above the root
// ends in the fatal report (64), as it does for an absolute name.
bool HostFileExists(const DosPath& path);

// True when any directory entry holds the name: an ordinary file, but also
// a directory or a symbolic link, dangling or not. A new file may not be
// created under such a name. Names are refused as by HostFileExists.
bool HostNameTaken(const DosPath& path);

// The host entry that a shaped DOS component names among `hostNames`; ties
// go to the first in byte order. Entries without a valid DOS form are never
// chosen. Returns nullptr when none fits.
const std::string* PickHostEntry(const std::vector<std::string>& hostNames,
                                 std::string_view component);

}  // namespace common
