#include "common/host_lookup.h"

#include <cerrno>

#include "common/dos_errors.h"
#include "common/failure.h"
#include "common/text.h"
#include "platform/host_files.h"

namespace common {

namespace {

using platform::Host;
using platform::HostStatus;

// A directory's entries: the host's names and, in the same order, their
// code page 437 names ("" for one that has none and cannot be typed).
struct Listing {
  std::vector<std::string> hostNames;
  std::vector<std::string> dosNames;
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperCaseAscii(a[i]) != UpperCaseAscii(b[i])) return false;
  return true;
}

// Relative names stay relative to the host's working directory.
std::string JoinHost(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  if (!directory.empty() && directory.back() == '/') return directory + name;  // a root: "/", "D:/"
  return directory + "/" + name;
}

std::string JoinDosName(const std::string& directory, std::string_view dosName) {
  return JoinHost(directory, platform::HostNameOf(dosName));
}

bool IsHostDirectory(const std::string& path) {
  HostStatus status;
  return Host().Status(path, status) == 0 && status.isDirectory;
}

// What the exists test sees: an ordinary file that is not hidden.
bool IsVisibleFile(const std::string& path) {
  HostStatus status;
  return Host().Status(path, status) == 0 && status.isRegular && !status.hidden;
}

int DepthOf(const std::string& hostDirectory) {
  int depth = 0;
  for (size_t i = 0; i < hostDirectory.size(); ++i)
    if (hostDirectory[i] != '/' && (i == 0 || hostDirectory[i - 1] == '/')) ++depth;
  return depth;
}

// Folders between the drive's root and its current directory.
int CurrentDepth(const std::string& root, const std::string& current) {
  std::string working = current;
  if (current == "." && Host().WorkingDirectory(working) != 0) return -1;
  return DepthOf(working) - DepthOf(root);
}

// Where the name starts on the host: 0, kNoSuchDrive for a drive the host
// lacks, or kBadFileName when its ".." steps climb above the root.
int StartDirectory(const DosPath& path, std::string& directory) {
  std::string root, current;
  if (Host().DriveFolders(path.drive, root, current) != 0) return kNoSuchDrive;
  // Built fresh and swapped in: assigning short literals trips a false
  // -Wrestrict warning of GCC 12 at -O3.
  std::string start(path.fromRoot ? root : current);
  if (!path.fromRoot && path.climb > 0) {
    int depth = CurrentDepth(root, current);
    if (depth >= 0 && path.climb > depth) return kBadFileName;
    std::string up("..");
    for (int i = 1; i < path.climb; ++i) up += "/..";
    start = JoinHost(current, up);
  }
  directory.swap(start);
  return 0;
}

// A listing that fails for want of memory is no "not found": the run cannot
// go on, and saying the file is missing would be a wrong answer.
int ListDirectory(const std::string& directory, Listing& listing) {
  int error = Host().List(directory, listing.hostNames);
  if (error == ENOMEM) FatalError(kOutOfMemory, FailedOp::kMemory);
  if (error != 0) return error;
  listing.dosNames.assign(listing.hostNames.size(), std::string());
  for (size_t i = 0; i < listing.hostNames.size(); ++i)
    if (!platform::DosNameOf(listing.hostNames[i], listing.dosNames[i]))
      listing.dosNames[i].clear();
  return 0;
}

// The host entry of one component as typed, of any kind.
bool FindEntry(const std::string& directory, const std::string& typed, std::string& entry) {
  if (HasWildcard(typed)) return false;
  entry = JoinDosName(directory, typed);
  HostStatus status;
  if (Host().Status(entry, status) == 0) return true;  // the same name: no listing needed
  // A listing also finds what Status cannot: a dangling link, another case.
  Listing listing;
  if (ListDirectory(directory, listing) != 0) return false;
  const size_t pick = PickHostEntry(listing.dosNames, typed);
  if (pick == std::string::npos) return false;
  entry = JoinHost(directory, listing.hostNames[pick]);
  return true;
}

// The entry that takes a made file's 8 + 3 name: that name exactly, else
// the first in byte order of those equal to it ignoring case. `entry` is
// where the file goes when there is none.
bool FindTakingEntry(const std::string& directory, const std::string& made, std::string& entry) {
  entry = JoinDosName(directory, made);
  HostStatus status;
  if (Host().Status(entry, status) == 0) return true;
  Listing listing;
  if (ListDirectory(directory, listing) != 0) return false;
  const std::string* taking = nullptr;
  for (size_t i = 0; i < listing.hostNames.size(); ++i) {
    if (EqualIgnoringCase(listing.dosNames[i], made) &&
        (taking == nullptr || listing.hostNames[i] < *taking))
      taking = &listing.hostNames[i];
  }
  if (taking == nullptr) return false;
  entry = JoinHost(directory, *taking);
  return true;
}

// The host directory of the first `count` components: 0, kBadFileName or
// kPathNotFound.
int FindDirectory(const DosPath& path, size_t count, std::string& directory) {
  if (int number = StartDirectory(path, directory)) return number;
  for (size_t i = 0; i < count; ++i) {
    std::string entry;
    if (!FindEntry(directory, path.typed[i], entry) || !IsHostDirectory(entry))
      return kPathNotFound;
    directory = entry;
  }
  return 0;
}

bool AnyFileMatches(const std::string& directory, std::string_view pattern) {
  Listing listing;
  if (ListDirectory(directory, listing) != 0) return false;
  std::string dosName;
  for (size_t i = 0; i < listing.hostNames.size(); ++i) {
    if (DosFormOfHostName(listing.dosNames[i], dosName) && MatchesPattern(pattern, dosName) &&
        IsVisibleFile(JoinHost(directory, listing.hostNames[i])))
      return true;
  }
  return false;
}

// A name for every file of a directory, or one with a wildcard: true when
// an ordinary file matches. Only called for such names.
bool AnyFileMatchesName(const DosPath& path) {
  size_t count = path.components.size();
  std::string directory;
  if (FindDirectory(path, path.allFiles ? count : count - 1, directory) != 0) return false;
  return AnyFileMatches(directory,
                        path.allFiles ? "*.*" : std::string_view(path.components.back()));
}

bool NamesManyFiles(const DosPath& path) {
  return path.allFiles || path.wildcard;
}

// ".." steps above the root make a bad name, relative or not ("..\..\X" one
// folder below the root as "C:\..\X"), never a missing file.
void RefuseClimbAboveRoot(const DosPath& path) {
  std::string directory;
  if (StartDirectory(path, directory) != 0) FatalError(kBadFileName, FailedOp::kExists);
}

// The rule the name breaks on this host; kNone when it breaks none.
NameFault HostNameFault(const DosPath& path) {
  if (path.error != 0) return path.fault;
  // "\\SERVER\SHARE\NOTES.TXT" is another machine's file, never the folder
  // SERVER on the current drive.
  if (path.fromServer && platform::HostHasServerNames()) return NameFault::kServerName;
  for (const std::string& component : path.components)
    if (Host().ReservedName(component)) return NameFault::kDeviceName;
  std::string start;
  if (StartDirectory(path, start) == kBadFileName) return NameFault::kAboveRoot;
  return NameFault::kNone;
}

}  // namespace

int CheckHostName(const DosPath& path, NameFault* fault) {
  std::string root, current;
  if (Host().DriveFolders(path.drive, root, current) != 0) return kNoSuchDrive;
  const NameFault why = HostNameFault(path);
  if (fault != nullptr) *fault = why;
  return why == NameFault::kNone ? 0 : kBadFileName;
}

int FindHostFile(const DosPath& path, HostFile& file) {
  file.found = false;
  size_t count = path.components.size();
  if (path.allFiles || count == 0) {  // a directory
    file.found = true;
    return FindDirectory(path, count, file.path);
  }
  std::string directory;
  if (int number = FindDirectory(path, count - 1, directory)) return number;
  file.found = FindEntry(directory, path.typed.back(), file.path);
  if (!file.found) file.path = JoinDosName(directory, path.typed.back());
  return 0;
}

int FindMadeFile(const DosPath& path, HostFile& file) {
  size_t count = path.components.size();
  if (path.allFiles || count == 0) return FindHostFile(path, file);
  file.found = false;
  std::string directory;
  if (int number = FindDirectory(path, count - 1, directory)) return number;
  file.found = FindTakingEntry(directory, path.components.back(), file.path);
  return 0;
}

bool HostFileExists(const DosPath& path) {
  RefuseClimbAboveRoot(path);
  if (!path.allFiles && path.components.empty()) return false;  // "." and the like
  if (NamesManyFiles(path)) return AnyFileMatchesName(path);
  HostFile file;
  return FindHostFile(path, file) == 0 && file.found && IsVisibleFile(file.path);
}

bool HostNameTaken(const DosPath& path) {
  RefuseClimbAboveRoot(path);
  if (NamesManyFiles(path) || path.components.empty()) return HostFileExists(path);
  HostFile file;
  return FindMadeFile(path, file) == 0 && file.found;
}

size_t PickHostEntry(const std::vector<std::string>& dosNames, std::string_view typed) {
  size_t anyCase = std::string::npos;
  int alike = 0;
  for (size_t i = 0; i < dosNames.size(); ++i) {
    if (dosNames[i] == typed) return i;
    if (EqualIgnoringCase(dosNames[i], typed)) {
      anyCase = i;
      ++alike;
    }
  }
  return alike == 1 ? anyCase : std::string::npos;
}

}  // namespace common
