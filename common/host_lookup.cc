#include "common/host_lookup.h"

#include <cerrno>

#include "common/failure.h"
#include "common/text.h"
#include "platform/host_files.h"

namespace common {

namespace {

using platform::Host;
using platform::HostStatus;

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperCaseAscii(a[i]) != UpperCaseAscii(b[i])) return false;
  return true;
}

void KeepFirstInByteOrder(const std::string& candidate, const std::string*& best) {
  if (best == nullptr || candidate < *best) best = &candidate;
}

// Relative names stay relative to the host's working directory.
std::string JoinHost(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  if (!directory.empty() && directory.back() == '/') return directory + name;  // a root: "/", "D:/"
  return directory + "/" + name;
}

bool IsHostDirectory(const std::string& path) {
  HostStatus status;
  return Host().Status(path, status) == 0 && status.isDirectory;
}

bool IsHostRegularFile(const std::string& path) {
  HostStatus status;
  return Host().Status(path, status) == 0 && status.isRegular;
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

// Where the name starts on the host: 0, 68 for a drive the host lacks, or
// 64 when its ".." steps climb above the root.
int StartDirectory(const DosPath& path, std::string& directory) {
  std::string root, current;
  if (Host().DriveFolders(path.drive, root, current) != 0) return 68;
  // Built fresh and swapped in: assigning short literals trips a false
  // -Wrestrict warning of GCC 12 at -O3.
  std::string start(path.fromRoot ? root : current);
  if (!path.fromRoot && path.climb > 0) {
    int depth = CurrentDepth(root, current);
    if (depth >= 0 && path.climb > depth) return 64;
    std::string up("..");
    for (int i = 1; i < path.climb; ++i) up += "/..";
    start = JoinHost(current, up);
  }
  directory.swap(start);
  return 0;
}

// A listing that fails for want of memory is no "not found": the run cannot
// go on, and saying the file is missing would be a wrong answer.
int ListDirectory(const std::string& directory, std::vector<std::string>& names) {
  int error = Host().List(directory, names);
  if (error == ENOMEM) FatalError(7, FailedOp::kMemory);
  return error;
}

// The host entry of one DOS component in a host directory, of any kind.
bool FindEntry(const std::string& directory, const std::string& component, std::string& entry) {
  if (HasWildcard(component)) return false;
  entry = JoinHost(directory, component);
  HostStatus status;
  if (Host().Status(entry, status) == 0) return true;  // the same name: no listing needed
  // A listing also finds what Status cannot: a dangling link, another case.
  std::vector<std::string> names;
  if (ListDirectory(directory, names) != 0) return false;
  const std::string* pick = PickHostEntry(names, component);
  if (pick == nullptr) return false;
  entry = JoinHost(directory, *pick);
  return true;
}

// The host directory of the first `count` components: 0, 64 or 76.
int FindDirectory(const DosPath& path, size_t count, std::string& directory) {
  if (int number = StartDirectory(path, directory)) return number;
  for (size_t i = 0; i < count; ++i) {
    std::string entry;
    if (!FindEntry(directory, path.components[i], entry) || !IsHostDirectory(entry)) return 76;
    directory = entry;
  }
  return 0;
}

bool AnyFileMatches(const std::string& directory, std::string_view pattern) {
  std::vector<std::string> names;
  if (ListDirectory(directory, names) != 0) return false;
  std::string dosName;
  for (const std::string& name : names) {
    if (DosFormOfHostName(name, dosName) && MatchesPattern(pattern, dosName) &&
        IsHostRegularFile(JoinHost(directory, name)))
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
  if (StartDirectory(path, directory) != 0) FatalError(64, FailedOp::kExists);
}

}  // namespace

int CheckHostName(const DosPath& path) {
  std::string root, current;
  if (Host().DriveFolders(path.drive, root, current) != 0) return 68;
  if (path.error != 0) return path.error;
  for (const std::string& component : path.components)
    if (Host().ReservedName(component)) return 64;
  return 0;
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
  file.found = FindEntry(directory, path.components.back(), file.path);
  // A file to be created gets the DOS name itself.
  if (!file.found) file.path = JoinHost(directory, path.components.back());
  return 0;
}

bool HostFileExists(const DosPath& path) {
  RefuseClimbAboveRoot(path);
  if (!path.allFiles && path.components.empty()) return false;  // "." and the like
  if (NamesManyFiles(path)) return AnyFileMatchesName(path);
  HostFile file;
  return FindHostFile(path, file) == 0 && file.found && IsHostRegularFile(file.path);
}

bool HostNameTaken(const DosPath& path) {
  RefuseClimbAboveRoot(path);
  if (NamesManyFiles(path) || path.components.empty()) return HostFileExists(path);
  HostFile file;
  return FindHostFile(path, file) == 0 && file.found;
}

const std::string* PickHostEntry(const std::vector<std::string>& hostNames,
                                 std::string_view component) {
  const std::string* sameCase = nullptr;
  const std::string* anyCase = nullptr;
  const std::string* shapedAlike = nullptr;
  std::string dosName;
  for (const std::string& host : hostNames) {
    if (host == component) {
      sameCase = &host;
      break;
    }
    if (EqualIgnoringCase(host, component)) {
      KeepFirstInByteOrder(host, anyCase);
    } else if (anyCase == nullptr && DosFormOfHostName(host, dosName) && dosName == component) {
      KeepFirstInByteOrder(host, shapedAlike);
    }
  }
  if (sameCase != nullptr) return sameCase;
  if (anyCase != nullptr) return anyCase;
  return shapedAlike;
}

}  // namespace common
