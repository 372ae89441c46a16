/*
 * Hands file calls on to the real host, after Strikes has logged them and looked for what a test
 * has set up for them. The setters queue faults and changes with a countdown; Strikes runs the
 * countdowns, makes due changes to the host's files on the spot, and gives a due failure or short
 * write back to the calling method to act out. Drives and reserved names are looked up in lists of
 * their own, with no log and no faults.
 */
#include "tests/support/faulty_host_files.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/testing.h"
#include "tests/support/run_program.h"

void FaultyHostFiles::FailCall(HostCall what, platform::HostError error, int nth) {
  // `nth` becomes the countdown, which starts now: with nth = 2 set after three reads, the fifth
  // read fails.
  faults_.push_back({what, nth, Kind::kFail, error, 0, {}, 0, {}});
}

void FaultyHostFiles::ShortenWrite(size_t stored, int nth) {
  // The error of 0 is how Write tells a short write from a failing one.
  faults_.push_back({HostCall::kWrite, nth, Kind::kShortWrite, 0, stored, {}, 0, {}});
}

void FaultyHostFiles::ShrinkFile(const std::string& path, int64_t length, HostCall before,
                                 int nth) {
  faults_.push_back({before, nth, Kind::kShrink, 0, 0, path, length, {}});
}

void FaultyHostFiles::GrowFile(const std::string& path, const std::string& bytes, HostCall before,
                               int nth) {
  faults_.push_back({before, nth, Kind::kGrow, 0, 0, path, 0, bytes});
}

void FaultyHostFiles::RemoveFile(const std::string& path, HostCall before, int nth) {
  faults_.push_back({before, nth, Kind::kRemove, 0, 0, path, 0, {}});
}

void FaultyHostFiles::AddEntry(const std::string& path, HostCall before, int nth) {
  faults_.push_back({before, nth, Kind::kAdd, 0, 0, path, 0, {}});
}

void FaultyHostFiles::SwapFolder(const std::string& path, const std::string& target,
                                 HostCall before, int nth) {
  // The link's target travels in the `bytes` field, which the other kinds use for a growth or
  // leave empty.
  faults_.push_back({before, nth, Kind::kSwap, 0, 0, path, 0, target});
}

void FaultyHostFiles::ChangeBefore(HostCall before, std::function<void()> change, int nth) {
  changes_.push_back({before, nth, std::move(change)});
}

void FaultyHostFiles::AddDrive(char letter, const std::string& root, const std::string& current) {
  drives_.push_back({letter, root, current});
}

void FaultyHostFiles::ReserveName(const std::string& component) {
  reserved_.push_back(component);
}

int FaultyHostFiles::CountOf(HostCall what) const {
  // Calls that a fault struck are counted too, since Strikes logs before it decides.
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                        [what](const Call& c) { return c.what == what; }));
}

// `fault` is filled in only when this returns true; after false the caller must not read it. All
// due changes are made before the return, those of ChangeBefore first.
bool FaultyHostFiles::Strikes(const Call& call, Fault& fault) {
  calls_.push_back(call);
  for (auto it = changes_.begin(); it != changes_.end();) {
    // The kind is compared first, so calls of other kinds leave the countdown alone: nth = 3 goes
    // 2, 1, 0 over three matching calls and is due on the third.
    if (it->before == call.what && --it->callsLeft <= 0) {
      std::function<void()> change = std::move(it->change);
      // The change leaves the list before it runs, and erase gives the place to go on from.
      it = changes_.erase(it);
      change();
    } else {
      ++it;
    }
  }
  bool struck = false;
  for (auto it = faults_.begin(); it != faults_.end();) {
    // These kinds alter the host's files and let the call proceed, so any number of them may fall
    // due on one call. Of the others, one call can act out just one.
    const bool change = it->kind == Kind::kShrink || it->kind == Kind::kGrow ||
                        it->kind == Kind::kRemove || it->kind == Kind::kSwap ||
                        it->kind == Kind::kAdd;
    // A second failure due on the same call is counted down but stays listed, and strikes the next
    // call of its kind. After two FailCall(kRead, ...) with nth = 1, the first two reads fail;
    // this is why the test is <= 0 and not == 0.
    if (it->what == call.what && --it->callsLeft <= 0 && (change || !struck)) {
      std::error_code error;
      if (it->kind == Kind::kShrink) {
        std::filesystem::resize_file(HostPath(it->path), static_cast<uintmax_t>(it->length), error);
      } else if (it->kind == Kind::kGrow) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the call goes ahead.
        std::ofstream(HostPath(it->path), std::ios::binary | std::ios::app) << it->bytes;
      } else if (it->kind == Kind::kRemove) {
        // A file already gone is no error: remove then returns false and leaves `error` clear.
        std::filesystem::remove(HostPath(it->path), error);
      } else if (it->kind == Kind::kAdd) {
        std::ofstream(HostPath(it->path), std::ios::binary);
        const std::filesystem::path folder = HostPath(it->path).parent_path();
        // Read after the file was made, so that the second is added to the time its making gave
        // the folder.
        const auto modified = std::filesystem::last_write_time(folder, error);
        if (!error)
          std::filesystem::last_write_time(folder, modified + std::chrono::seconds(1), error);
      } else if (it->kind == Kind::kSwap) {
        // The folder must move away first, as the link takes its name.
        std::filesystem::rename(HostPath(it->path), HostPath(it->path + ".old"), error);
        if (!error)
          std::filesystem::create_directory_symlink(HostPath(it->bytes), HostPath(it->path), error);
      } else {
        fault = *it;
        struck = true;
      }
      if (error) std::abort();  // the change asked for cannot be made
      it = faults_.erase(it);
    } else {
      ++it;
    }
  }
  return struck;
}

platform::HostError FaultyHostFiles::Open(const std::string& path, platform::HostAccess access,
                                          int& handle) {
  Fault fault;
  // A struck call returns before the real host is reached, so no file is opened and `handle` stays
  // as it was.
  if (Strikes({HostCall::kOpen, path, 0, access}, fault)) return fault.error;
  return platform::RealHost().Open(path, access, handle);
}

platform::HostError FaultyHostFiles::Create(const std::string& path, int& handle) {
  Fault fault;
  if (Strikes({HostCall::kCreate, path, 0, platform::HostAccess::kWrite}, fault))
    return fault.error;
  return platform::RealHost().Create(path, handle);
}

platform::HostError FaultyHostFiles::Read(int handle, char* bytes, size_t count, size_t& got) {
  Fault fault;
  // Cleared before the fault can strike, so that a failed read does not leave an old count with
  // the caller.
  got = 0;
  if (Strikes({HostCall::kRead, {}, count, platform::HostAccess::kRead}, fault)) return fault.error;
  return platform::RealHost().Read(handle, bytes, count, got);
}

platform::HostError FaultyHostFiles::Write(int handle, const char* bytes, size_t count,
                                           size_t& stored) {
  Fault fault;
  stored = 0;
  if (Strikes({HostCall::kWrite, {}, count, platform::HostAccess::kWrite}, fault)) {
    if (fault.error) return fault.error;
    // Asked for 100 bytes with a fault of 30, the host writes 30 and `stored` says so; a fault of
    // 500 leaves the 100 as they are.
    count = std::min(count, fault.shortStore);
  }
  return platform::RealHost().Write(handle, bytes, count, stored);
}

platform::HostError FaultyHostFiles::Seek(int handle, int64_t offset) {
  Fault fault;
  if (Strikes({HostCall::kSeek, {}, 0, platform::HostAccess::kRead}, fault)) return fault.error;
  return platform::RealHost().Seek(handle, offset);
}

platform::HostError FaultyHostFiles::Truncate(int handle) {
  Fault fault;
  if (Strikes({HostCall::kTruncate, {}, 0, platform::HostAccess::kWrite}, fault))
    return fault.error;
  return platform::RealHost().Truncate(handle);
}

platform::HostError FaultyHostFiles::Close(int handle) {
  Fault fault;
  // A failed close still releases the descriptor, as on the host.
  bool struck = Strikes({HostCall::kClose, {}, 0, platform::HostAccess::kRead}, fault);
  // Closing comes after Strikes, so a change set before kClose finds the file still open. The
  // injected error wins over the host's own.
  const platform::HostError error = platform::RealHost().Close(handle);
  return struck ? fault.error : error;
}

platform::HostError FaultyHostFiles::Status(const std::string& path, platform::HostStatus& status) {
  Fault fault;
  if (Strikes({HostCall::kStatus, path, 0, platform::HostAccess::kRead}, fault)) return fault.error;
  const platform::HostError error = platform::RealHost().Status(path, status);
  // Done only on success, when the host has filled in the status. Folders keep their own inodes.
  if (!error && oneInode_ && status.isRegular) status.inode = 1;
  return error;
}

platform::HostError FaultyHostFiles::HandleStatus(int handle, platform::HostStatus& status) {
  Fault fault;
  if (Strikes({HostCall::kHandleStatus, {}, 0, platform::HostAccess::kRead}, fault))
    return fault.error;
  const platform::HostError error = platform::RealHost().HandleStatus(handle, status);
  // 2^40 bytes; the shift needs the 64-bit type, as it would overflow an int. Status by path
  // leaves the size alone, so only held handles report it.
  if (!error && largeFolders_ && status.isDirectory) status.size = int64_t{1} << 40;
  if (!error && oneInode_ && status.isRegular) status.inode = 1;
  if (hideBirths_) status.born = 0;
  return error;
}

platform::HostError FaultyHostFiles::List(const std::string& directory,
                                          std::vector<std::string>& names) {
  Fault fault;
  // A listing that fails by a fault thus gives no names, not those of an earlier call.
  names.clear();
  if (Strikes({HostCall::kList, directory, 0, platform::HostAccess::kRead}, fault))
    return fault.error;
  return platform::RealHost().List(directory, names);
}

platform::HostError FaultyHostFiles::OpenFolder(const std::string& path,
                                                platform::HostFolder& folder) {
  Fault fault;
  if (Strikes({HostCall::kOpenFolder, path, 0, platform::HostAccess::kRead}, fault))
    return fault.error;
  return platform::RealHost().OpenFolder(path, folder);
}

platform::HostError FaultyHostFiles::OpenIn(const platform::HostFolder& folder,
                                            const std::string& name, platform::HostAccess access,
                                            int& handle) {
  Fault fault;
  // Logged as the path Open would get: "a.txt" in folder "logs" becomes "logs/a.txt", and in "."
  // just "a.txt". The call counts as kOpen as well, so one countdown covers both ways of opening.
  const std::string path = folder.path == "." ? name : folder.path + "/" + name;
  if (Strikes({HostCall::kOpen, path, 0, access}, fault)) return fault.error;
  return platform::RealHost().OpenIn(folder, name, access, handle);
}

platform::HostError FaultyHostFiles::CreateIn(const platform::HostFolder& folder,
                                              const std::string& name, int& handle) {
  Fault fault;
  // The path is for the log alone; the host gets the folder and the name apart.
  const std::string path = folder.path == "." ? name : folder.path + "/" + name;
  if (Strikes({HostCall::kCreate, path, 0, platform::HostAccess::kWrite}, fault))
    return fault.error;
  return platform::RealHost().CreateIn(folder, name, handle);
}

platform::HostError FaultyHostFiles::StatusIn(const platform::HostFolder& folder,
                                              const std::string& name,
                                              platform::HostStatus& status) {
  Fault fault;
  const std::string path = folder.path == "." ? name : folder.path + "/" + name;
  if (Strikes({HostCall::kStatus, path, 0, platform::HostAccess::kRead}, fault)) return fault.error;
  return platform::RealHost().StatusIn(folder, name, status);
}

platform::HostError FaultyHostFiles::ListFolder(const platform::HostFolder& folder,
                                                const std::function<void(std::string_view)>& each) {
  Fault fault;
  // A fault strikes before `each` has been given a single name.
  if (Strikes({HostCall::kList, folder.path, 0, platform::HostAccess::kRead}, fault))
    return fault.error;
  return platform::RealHost().ListFolder(folder, each);
}

platform::HostError FaultyHostFiles::WorkingDirectory(std::string& path) {
  Fault fault;
  if (Strikes({HostCall::kWorkingDirectory, {}, 0, platform::HostAccess::kRead}, fault))
    return fault.error;
  return platform::RealHost().WorkingDirectory(path);
}

platform::HostError FaultyHostFiles::DriveFolders(char drive, std::string& root,
                                                  std::string& current) {
  // Drives added by the test come before the host's, and of two with the same letter the first
  // added answers. The letter must match exactly, case included.
  for (const Drive& d : drives_) {
    if (d.letter == drive) {
      root = d.root;
      current = d.current;
      return 0;
    }
  }
  return platform::RealHost().DriveFolders(drive, root, current);
}

bool FaultyHostFiles::ReservedName(const std::string& component) {
  // Added names match whole and in the same case; those the host reserves stay reserved.
  return std::find(reserved_.begin(), reserved_.end(), component) != reserved_.end() ||
         platform::RealHost().ReservedName(component);
}
