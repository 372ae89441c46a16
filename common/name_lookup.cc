#include "common/name_lookup.h"

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <unordered_set>

#include "common/dos_errors.h"
#include "common/failure.h"
#include "common/file_mode.h"
#include "common/letter_case.h"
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

// A lookup the host could not answer is no "not found": saying the file is
// missing (or the name free) would be a wrong answer.
[[noreturn]] void FailLookup(platform::HostError error) {
  if (error.error == ENOMEM) FatalError(kOutOfMemory, FailedOp::kMemory);
  FatalError(NoteHostError(error, OpenErrorNumber(error.error, FileMode::kLineInput)),
             FailedOp::kExists);
}

// True when an entry answers the path (links followed); false when none
// does: nothing of that name, a path through a file, or a name longer than
// the host's, which no entry can have.
bool StatusFound(const std::string& path, HostStatus& status) {
  const platform::HostError error = Host().Status(path, status);
  if (!error) return true;
  if (error.error == ENOENT || error.error == ENOTDIR || error.error == ENAMETOOLONG) return false;
  FailLookup(error);
}

bool IsHostDirectory(const std::string& path) {
  HostStatus status;
  return StatusFound(path, status) && status.isDirectory;
}

// What the exists test sees: an ordinary file that is not hidden.
bool IsVisibleFile(const std::string& path) {
  HostStatus status;
  return StatusFound(path, status) && status.isRegular && !status.hidden;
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
  if (current == "." && Host().WorkingDirectory(working)) return -1;
  return DepthOf(working) - DepthOf(root);
}

// Where the name starts on the host: 0, kNoSuchDrive for a drive the host
// lacks, or kBadFileName when its ".." steps climb above the root.
int StartDirectory(const DosPath& path, std::string& directory) {
  std::string root, current;
  if (Host().DriveFolders(path.drive, root, current)) return kNoSuchDrive;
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

// A folder one may enter but not read (EACCES) leaves only the test of the
// exact name (the held folder is looked up instead), and one that is gone
// holds nothing; any other failure ends in the report.
int ListDirectory(const std::string& directory, Listing& listing) {
  const platform::HostError error = Host().List(directory, listing.hostNames);
  if (error.error == EACCES || error.error == ENOENT || error.error == ENOTDIR) return error.error;
  if (error) FailLookup(error);
  listing.dosNames.assign(listing.hostNames.size(), std::string());
  for (size_t i = 0; i < listing.hostNames.size(); ++i)
    if (!platform::DosNameOf(listing.hostNames[i], listing.dosNames[i]))
      listing.dosNames[i].clear();
  return 0;
}

// What a listing said of a component typed in another case than its
// entry's, kept while the folder's times stay as they were: in a large
// folder each lookup of the input's name (the exists test, the opens)
// would read it all again.
struct CaseAnswer {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t modified = 0;
  int64_t changed = 0;
  std::string typed;
  bool found = false;
  std::string hostName;
};

std::vector<CaseAnswer>& CaseAnswers() {
  static std::vector<CaseAnswer> answers;
  return answers;
}

const CaseAnswer* KnownAnswer(const HostStatus& folder, std::string_view typed) {
  for (const CaseAnswer& answer : CaseAnswers()) {
    if (answer.device == folder.device && answer.inode == folder.inode &&
        answer.modified == folder.modified && answer.changed == folder.changed &&
        answer.typed == typed)
      return &answer;
  }
  return nullptr;
}

// A run asks of a few names only: the oldest answer goes first.
constexpr size_t kMostCaseAnswers = 8;

void KeepAnswer(const HostStatus& folder, std::string_view typed, bool found,
                std::string_view hostName) {
  std::vector<CaseAnswer>& answers = CaseAnswers();
  if (answers.size() >= kMostCaseAnswers) answers.erase(answers.begin());
  answers.push_back({folder.device, folder.inode, folder.modified, folder.changed,
                     std::string(typed), found, std::string(hostName)});
}

// The host entry of one component as typed, of any kind.
bool FindEntry(const std::string& directory, const std::string& typed, std::string& entry) {
  if (HasWildcard(typed)) return false;
  entry = JoinDosName(directory, typed);
  HostStatus status;
  if (StatusFound(entry, status)) return true;  // the same name: no listing needed
  // Taken before the listing, so that a change during it is a change since.
  HostStatus folder;
  const bool stamped = !Host().Status(directory, folder);
  if (const CaseAnswer* known = stamped ? KnownAnswer(folder, typed) : nullptr) {
    if (known->found) entry = JoinHost(directory, known->hostName);
    return known->found;
  }
  // A listing also finds what Status cannot: a dangling link, another case.
  Listing listing;
  if (ListDirectory(directory, listing) != 0) return false;
  const size_t pick = PickHostEntry(listing.dosNames, typed);
  const bool found = pick != std::string::npos;
  if (stamped) KeepAnswer(folder, typed, found, found ? listing.hostNames[pick] : "");
  if (found) entry = JoinHost(directory, listing.hostNames[pick]);
  return found;
}

// The entry that takes a made file's 8 + 3 name: that name exactly, else
// the first in byte order of those equal to it ignoring case. `entry` is
// where the file goes when there is none.
bool FindTakingEntry(const std::string& directory, const std::string& made, std::string& entry) {
  entry = JoinDosName(directory, made);
  HostStatus status;
  if (StatusFound(entry, status)) return true;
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

// The folder held for the run, and what its listing or look-ups say of the
// made names asked of it so far.
struct HeldFolder {
  bool held = false;
  // The folder as a made name gives it: the shaped components before the name.
  char drive = 0;
  bool fromRoot = false;
  int climb = 0;
  std::vector<std::string> components;
  std::vector<std::string> typed;  // the same, as typed
  platform::HostFolder folder;
  std::unordered_set<std::string> wanted;  // the made names asked, upper case
  // `taking` answers for the folder as it was when its two times were these.
  bool listed = false;
  int64_t modified = 0;
  int64_t changed = 0;
  struct Taking {
    std::string hostName;
    bool exact = false;  // its name is the upper-case name itself
    int entries = 0;     // of all the entries equal to the name ignoring case
  };
  std::unordered_map<std::string, Taking> taking;  // of the wanted names, those taken
  // The run made an entry since `taking` was answered: another program's
  // made just before it moved the times within the same stamp.
  bool madeSince = false;
};

HeldFolder& Held() {
  static HeldFolder held;
  return held;
}

bool InHeldFolder(const DosPath& path) {
  const HeldFolder& held = Held();
  return held.held && !path.components.empty() && path.drive == held.drive &&
         path.fromRoot == held.fromRoot && path.climb == held.climb &&
         path.components.size() == held.components.size() + 1 &&
         std::equal(held.components.begin(), held.components.end(), path.components.begin());
}

// An existing file is looked up in the held folder only under the folder's
// name as it was typed: twins of another case are other folders.
bool InHeldFolderAsTyped(const DosPath& path) {
  const HeldFolder& held = Held();
  return InHeldFolder(path) && !path.allFiles && !path.wildcard &&
         std::equal(held.typed.begin(), held.typed.end(), path.typed.begin());
}

// A made name is 8 + 3 characters, each at most three bytes on a host of
// UTF-8 names: no longer entry can take one.
constexpr size_t kLongestMadeHostName = 12 * 3;

// True when a code page 437 name has the 8 + 3 shape of a made name; an
// entry of any other name takes none, whatever its case.
bool HasMadeShape(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return !name.empty() && name.size() <= 8;
  return dot >= 1 && dot <= 8 && name.size() - dot - 1 <= 3 &&
         name.find('.', dot + 1) == std::string_view::npos;
}

bool IsAscii(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Of entries equal to a wanted name ignoring case, the one of exactly the
// upper-case name takes it, else the first in byte order. Most entries of a
// large folder are turned away by their shape alone, unconverted; the rest
// by one look-up of their upper-case name.
void AddTakingEntry(HeldFolder& held, std::string_view hostName, std::string& dosName,
                    std::string& key) {
  if (IsAscii(hostName)) {
    if (!HasMadeShape(hostName)) return;
    dosName.assign(hostName);  // an ASCII name is its own code page 437 name
  } else if (hostName.size() > kLongestMadeHostName || !platform::DosNameOf(hostName, dosName) ||
             !HasMadeShape(dosName)) {
    return;
  }
  key.assign(dosName);
  for (char& c : key) c = UpperCaseAscii(c);
  if (held.wanted.count(key) == 0) return;
  const bool exact = key == dosName;
  auto [it, added] = held.taking.try_emplace(key);
  HeldFolder::Taking& taking = it->second;
  ++taking.entries;
  if (added || (exact && !taking.exact) || (!taking.exact && hostName < taking.hostName)) {
    taking.hostName.assign(hostName);
    taking.exact = exact;
  }
}

bool StampOf(const HeldFolder& held, HostStatus& status) {
  if (const platform::HostError error = Host().HandleStatus(held.folder.handle, status))
    FailLookup(error);
  return held.listed && status.modified == held.modified && status.changed == held.changed;
}

// The host names whose code page 437 name is `made` in some letter case
// (in only the one given where the host finds names in any case): each in
// UTF-8 and, where those bytes are no UTF-8, as they are.
size_t SpellingCount(const std::string& made) {
  if (platform::HostFindsNamesIgnoringCase()) return 1;
  size_t count = IsAscii(made) ? 1 : 2;
  for (char c : made)
    if (c >= 'A' && c <= 'Z') count *= 2;
  return count;
}

template <typename Each>
void ForEachSpelling(const std::string& made, Each each) {
  std::vector<size_t> letters;
  if (!platform::HostFindsNamesIgnoringCase())
    for (size_t i = 0; i < made.size(); ++i)
      if (made[i] >= 'A' && made[i] <= 'Z') letters.push_back(i);
  std::string spelling, dosName;
  for (size_t mask = 0; mask < (size_t{1} << letters.size()); ++mask) {
    spelling = made;
    for (size_t bit = 0; bit < letters.size(); ++bit)
      if ((mask >> bit & 1) != 0) spelling[letters[bit]] += 'a' - 'A';
    const std::string hostName = platform::HostNameOf(spelling);
    each(hostName);
    if (hostName != spelling && platform::DosNameOf(spelling, dosName) && dosName == spelling)
      each(spelling);
  }
}

// A listing spends about a fifth of a look-up of a name on each entry, and
// a folder's size (which file systems give in bytes of its entries, some 32
// an entry) tells how many there may be: in a large folder the names are
// looked up one spelling at a time instead, at a cost that stays flat
// however large it grows.
constexpr double kFolderBytesPerLookUp = 32 * 5;

bool LookUpIsCheaper(size_t spellings, const HostStatus& status) {
  return platform::HostFindsNamesIgnoringCase() ||
         static_cast<double>(spellings) * kFolderBytesPerLookUp < static_cast<double>(status.size);
}

bool LookUpIsCheaper(const HeldFolder& held, const HostStatus& status) {
  size_t spellings = 0;
  for (const std::string& made : held.wanted) spellings += SpellingCount(made);
  return LookUpIsCheaper(spellings, status);
}

void LookUpName(HeldFolder& held, const std::string& made) {
  std::string dosName, key;
  ForEachSpelling(made, [&](const std::string& hostName) {
    HostStatus entry;
    const platform::HostError error = Host().StatusIn(held.folder, hostName, entry);
    if (!error) {
      AddTakingEntry(held, hostName, dosName, key);
    } else if (error.error != ENOENT && error.error != ENOTDIR && error.error != ENAMETOOLONG) {
      FailLookup(error);
    }
  });
}

void LookUpWanted(HeldFolder& held) {
  for (const std::string& made : held.wanted) LookUpName(held, made);
}

// Answers the wanted names again, by a listing or by look-ups, when the
// folder changed since or a name not asked before is asked.
void RefreshListing(HeldFolder& held) {
  HostStatus status;
  if (StampOf(held, status)) return;
  held.taking.clear();
  platform::HostError error = EACCES;
  if (!LookUpIsCheaper(held, status)) {
    std::string dosName, key;
    error = Host().ListFolder(
        held.folder, [&](std::string_view name) { AddTakingEntry(held, name, dosName, key); });
    if (error && error.error != EACCES) FailLookup(error);
  }
  // A folder that may be entered but not read still answers look-ups.
  if (error.error == EACCES) LookUpWanted(held);
  held.listed = true;
  held.madeSince = false;
  held.modified = status.modified;
  held.changed = status.changed;
}

void WantName(HeldFolder& held, const std::string& made) {
  if (held.wanted.insert(made).second) held.listed = false;
}

// FindTakingEntry for the held folder, from what its listing or look-ups
// say.
bool FindTakingEntryHeld(const std::string& made, HostFile& file) {
  HeldFolder& held = Held();
  WantName(held, made);
  RefreshListing(held);
  // Since the run's own last create, only a look-up of this name's own
  // spellings tells whether another program took it: a listing of a large
  // folder for each part would cost more than the parts.
  if (held.madeSince) {
    held.taking.erase(made);
    LookUpName(held, made);
  }
  file.inHeldFolder = true;
  file.name = platform::HostNameOf(made);
  file.path = JoinHost(held.folder.path, file.name);
  const auto it = held.taking.find(made);
  if (it == held.taking.end()) return false;
  file.path = JoinHost(held.folder.path, it->second.hostName);
  return true;
}

// The run's own new entry changes the folder: its new times are taken in,
// so that only a later change makes it be read again. Another program's
// entry made just before the create moved the times along with it: the
// check after the create (TakenInAnotherCase) reads the folder again where
// that is cheap, else each made name asked from now on is looked up on its
// own. Never fails (the file exists now and has no channel yet): a stamp
// the host cannot tell has the folder read again at the next question.
void NoteMadeEntry(HeldFolder& held) {
  if (!held.listed) return;
  held.madeSince = true;
  HostStatus status;
  if (Host().HandleStatus(held.folder.handle, status)) {
    held.listed = false;
    return;
  }
  held.modified = status.modified;
  held.changed = status.changed;
}

// Of the held folder's entries, the one that a component as typed names,
// as PickHostEntry does for a listing, the entries taken one by one.
struct CasePick {
  std::string_view typed;
  bool exact = false;
  int alike = 0;
  std::string hostName;
  std::string dosName;
};

void ConsiderEntry(CasePick& pick, std::string_view hostName) {
  const size_t size = pick.typed.size();
  if (IsAscii(hostName)) {
    if (hostName.size() != size) return;
    pick.dosName.assign(hostName);
  } else if (hostName.size() < size || hostName.size() > size * 3 ||
             !platform::DosNameOf(hostName, pick.dosName)) {
    return;
  }
  if (pick.dosName == pick.typed) {
    pick.exact = true;
    pick.hostName.assign(hostName);
  } else if (!pick.exact && EqualIgnoringCase(pick.dosName, pick.typed)) {
    ++pick.alike;
    pick.hostName.assign(hostName);
  }
}

// FindEntry for the held folder: the entry is looked up and later opened
// in the folder the run holds, where its files go, whatever its path leads
// to by now.
bool FindEntryHeld(const std::string& typed, HostFile& file) {
  const HeldFolder& held = Held();
  file.inHeldFolder = true;
  file.name = platform::HostNameOf(typed);
  file.path = JoinHost(held.folder.path, file.name);
  HostStatus status;
  const platform::HostError error = Host().StatusIn(held.folder, file.name, status);
  if (!error) return true;
  if (error.error != ENOENT && error.error != ENOTDIR && error.error != ENAMETOOLONG)
    FailLookup(error);
  HostStatus folder;
  if (const platform::HostError stamp = Host().HandleStatus(held.folder.handle, folder))
    FailLookup(stamp);
  bool found = false;
  if (const CaseAnswer* known = KnownAnswer(folder, typed)) {
    found = known->found;
    file.name = known->hostName;
  } else {
    CasePick pick;
    pick.typed = typed;
    const platform::HostError listed = Host().ListFolder(
        held.folder, [&pick](std::string_view name) { ConsiderEntry(pick, name); });
    // One that may be entered but not read has only the exact name.
    if (listed.error == EACCES) return false;
    if (listed) FailLookup(listed);
    found = pick.exact || pick.alike == 1;
    KeepAnswer(folder, typed, found, found ? pick.hostName : "");
    file.name = pick.hostName;
  }
  if (!found) {
    file.name = platform::HostNameOf(typed);
    return false;
  }
  file.path = JoinHost(held.folder.path, file.name);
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
  if (Host().DriveFolders(path.drive, root, current)) return kNoSuchDrive;
  const NameFault why = HostNameFault(path);
  if (fault != nullptr) *fault = why;
  return why == NameFault::kNone ? 0 : kBadFileName;
}

int FindHostFile(const DosPath& path, HostFile& file) {
  file.found = false;
  file.inHeldFolder = false;
  size_t count = path.components.size();
  if (path.allFiles || count == 0) {  // a directory
    file.found = true;
    return FindDirectory(path, count, file.path);
  }
  if (InHeldFolderAsTyped(path)) {
    file.found = FindEntryHeld(path.typed.back(), file);
    return 0;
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
  file.inHeldFolder = false;
  if (InHeldFolder(path)) {
    file.found = FindTakingEntryHeld(path.components.back(), file);
    return 0;
  }
  std::string directory;
  if (int number = FindDirectory(path, count - 1, directory)) return number;
  file.found = FindTakingEntry(directory, path.components.back(), file.path);
  return 0;
}

void HoldFolderOf(const DosPath& path) {
  ReleaseHeldFolder();
  if (path.allFiles || path.wildcard || path.components.empty()) return;
  std::string directory;
  if (FindDirectory(path, path.components.size() - 1, directory) != 0) return;
  HeldFolder& held = Held();
  // A folder that cannot be held leaves the names to be found by path.
  if (const platform::HostError error = Host().OpenFolder(directory, held.folder)) {
    if (error.error == ENOMEM) FatalError(kOutOfMemory, FailedOp::kMemory);
    return;
  }
  held.held = true;
  held.drive = path.drive;
  held.fromRoot = path.fromRoot;
  held.climb = path.climb;
  held.components.assign(path.components.begin(), path.components.end() - 1);
  held.typed.assign(path.typed.begin(), path.typed.end() - 1);
}

void ExpectMadeName(const DosPath& path) {
  if (InHeldFolder(path)) WantName(Held(), path.components.back());
}

void ReleaseHeldFolder() {
  HeldFolder& held = Held();
  if (held.held) Host().Close(held.folder.handle);
  held = HeldFolder();
}

platform::HostError CreateMadeFile(const HostFile& file, int& handle) {
  if (!file.inHeldFolder) return Host().Create(file.path, handle);
  HeldFolder& held = Held();
  const platform::HostError error = Host().CreateIn(held.folder, file.name, handle);
  if (!error) NoteMadeEntry(held);
  return error;
}

bool TakenInAnotherCase(const HostFile& file) {
  if (!file.inHeldFolder || platform::HostFindsNamesIgnoringCase()) return false;
  std::string made;
  if (!platform::DosNameOf(file.name, made)) return false;
  HeldFolder& held = Held();
  HostStatus status;
  if (held.listed && !Host().HandleStatus(held.folder.handle, status) &&
      !LookUpIsCheaper(SpellingCount(made), status)) {
    // Read again, the folder answers every name as it is now, which the
    // next part's create needs too.
    held.listed = false;
    RefreshListing(held);
    const auto it = held.taking.find(made);
    return it != held.taking.end() && it->second.entries > 1;
  }
  bool taken = false;
  ForEachSpelling(made, [&](const std::string& hostName) {
    HostStatus entry;
    if (taken || hostName == file.name) return;
    const platform::HostError error = Host().StatusIn(held.folder, hostName, entry);
    taken =
        !error || (error.error != ENOENT && error.error != ENOTDIR && error.error != ENAMETOOLONG);
  });
  return taken;
}

platform::HostError OpenFoundFile(const HostFile& file, platform::HostAccess access, int& handle) {
  if (!file.inHeldFolder) return Host().Open(file.path, access, handle);
  return Host().OpenIn(Held().folder, file.name, access, handle);
}

bool HostFileExists(const DosPath& path) {
  RefuseClimbAboveRoot(path);
  if (!path.allFiles && path.components.empty()) return false;  // "." and the like
  if (NamesManyFiles(path)) return AnyFileMatchesName(path);
  HostFile file;
  return FindHostFile(path, file) == 0 && file.found && IsVisibleFile(file.path);
}

MissingFile ExplainMissingFile(const DosPath& path, std::vector<std::string>& alike) {
  alike.clear();
  if (NamesManyFiles(path) || path.components.empty()) return MissingFile::kUnexplained;
  std::string directory, entry;
  if (FindDirectory(path, path.components.size() - 1, directory) != 0)
    return MissingFile::kUnexplained;
  const std::string& typed = path.typed.back();
  if (FindEntry(directory, typed, entry)) {
    HostStatus status;
    if (!StatusFound(entry, status)) return MissingFile::kUnexplained;
    if (status.isDirectory) return MissingFile::kFolder;
    return status.isRegular && status.hidden ? MissingFile::kHidden : MissingFile::kUnexplained;
  }
  Listing listing;
  if (ListDirectory(directory, listing) != 0) return MissingFile::kUnexplained;
  for (const std::string& name : listing.dosNames)
    if (!name.empty() && EqualIgnoringCase(name, typed)) alike.push_back(name);
  if (alike.size() < 2) {
    alike.clear();
    return MissingFile::kUnexplained;
  }
  std::sort(alike.begin(), alike.end());
  return MissingFile::kCaseTwins;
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
