// The one way from a normalised DOS name to a host path, used alike by the
// exists test, the opens and the creation of new files. A name is found
// component by component as typed: the host entry of exactly that name,
// else the one entry equal to it ignoring letter case; an entry of another
// name is never reached, whatever its 8 + 3 form. A file made under a name
// gets its 8 + 3 upper-case form, which any entry equal to it ignoring case
// already takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_names.h"
#include "common/files.h"
#include "platform/host_error.h"
#include "platform/host_files.h"

namespace common {

struct HostFile {
  std::string path;    // the entry found; else where the name leads on the host
  bool found = false;  // some entry holds the name: a file, a directory or a link
  // A file's name in the held folder (HoldFolderOf), where it is created or
  // opened by `name`, whatever `path` leads to by then.
  bool inHeldFolder = false;
  std::string name;
};

// The name's first fault on this host: kNoSuchDrive for a drive the host
// lacks, the name's own error, or kBadFileName for a name of another
// machine's share, one with a component that names one of the host's
// devices, or one whose ".." steps climb above the root. 0 for a name the
// file services may go on with; `fault`, when given, gets the rule broken.
int CheckHostName(const DosPath& path, NameFault* fault = nullptr);

// The host file a name stands for, found as typed: 0, or kBadFileName (".."
// above the root), kNoSuchDrive or kPathNotFound (a directory of the path is
// missing). Not for wildcard names.
int FindHostFile(const DosPath& path, HostFile& file);

// Where a file made under the name goes: under its 8 + 3 name in the
// directory found as typed. Found when an entry equal to that name ignoring
// case holds it. Errors as for FindHostFile.
int FindMadeFile(const DosPath& path, HostFile& file);

// The exists test: an ordinary file (through links), not hidden, answers
// the name or, for a wildcard name or a directory name, matches it. ".."
// above the root ends in the fatal report (64), as it does for an absolute
// name.
bool HostFileExists(const DosPath& path);

// Why the exists test finds no file for a name that entries hold after a
// fashion (files.h); the entries' names, in code page 437 and in order, go
// to `alike`. For the not-found path only: it lists the folder.
MissingFile ExplainMissingFile(const DosPath& path, std::vector<std::string>& alike);

// True when the name is taken for a new file: a directory entry of any kind
// (a file, hidden or not, a directory, a symbolic link, dangling or not)
// holds its 8 + 3 name, in any case. Names are refused as by HostFileExists.
bool HostNameTaken(const DosPath& path);

// Holds the folder that the name's file is found in, as typed, for the run
// (nothing for a name of many files, or one whose folder is not there): a
// file made under a name of that folder goes into it, even when its path
// comes to lead elsewhere, and one listing of it (in a large folder, a
// look-up of each letter case of each name), made again only once the
// folder changed, answers whether such names are taken. Replaces the folder
// held before.
void HoldFolderOf(const DosPath& path);
void ReleaseHeldFolder();
// Tells the held folder's lookup of a made name to be asked soon, so that
// the one listing answers it with the others.
void ExpectMadeName(const DosPath& path);

// Creates the new file that FindMadeFile found free: 0 or the host's error.
platform::HostError CreateMadeFile(const HostFile& file, int& handle);
// True when, beside the file CreateMadeFile made in the held folder, an
// entry holds its name in another case: one another program made while the
// create was under way, which the look-up before it could not see yet. By
// a listing where that costs less than a look-up of each case of the name,
// which then answers the names still to be made as well. A look-up the
// host cannot answer counts as taken.
bool TakenInAnotherCase(const HostFile& file);
// Opens the existing file that FindHostFile found: one of the held folder
// in that folder, whatever its path leads to by now.
platform::HostError OpenFoundFile(const HostFile& file, platform::HostAccess access, int& handle);

// Of the entries' code page 437 names, the one that a component as typed
// names: the entry of exactly that name, else the only one equal to it
// ignoring letter case. npos when there is none, or two or more equal to it
// ignoring case and none exactly.
size_t PickHostEntry(const std::vector<std::string>& dosNames, std::string_view typed);

}  // namespace common
