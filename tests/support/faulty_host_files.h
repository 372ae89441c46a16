// The real host with a log of calls and injected faults, for tests of how
// the file services meet failures. A fault counts the calls of its kind
// from the moment it is set and strikes once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host_files.h"

enum class HostCall {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSeek,
  kTruncate,
  kClose,
  kStatus,  // by path or of an entry of a held folder
  kHandleStatus,
  kList,  // a folder's by path or a held one's
  kOpenFolder,
  kWorkingDirectory,
};

class FaultyHostFiles final : public platform::HostFiles {
 public:
  struct Call {
    HostCall what;
    std::string path;             // for calls on a path
    size_t count;                 // bytes asked for by reads and writes
    platform::HostAccess access;  // for opens
  };

  // The nth call of that kind (1 = the next) fails with `error` and does nothing.
  void FailCall(HostCall what, platform::HostError error, int nth = 1);
  // The nth write stores only `stored` bytes (at most what it was asked).
  void ShortenWrite(size_t stored, int nth = 1);
  // Right before the nth call of that kind, another program cuts the host
  // file at `path` to `length` bytes; the call then goes ahead.
  void ShrinkFile(const std::string& path, int64_t length, HostCall before, int nth = 1);
  // The same, but the other program appends `bytes` to the file.
  void GrowFile(const std::string& path, const std::string& bytes, HostCall before, int nth = 1);
  // The same, but the other program removes the file, as log rotation does.
  void RemoveFile(const std::string& path, HostCall before, int nth = 1);
  // The same, but the other program makes an empty file at `path`; its
  // folder's modification time moves on a second, as on a file system whose
  // times tell every change apart.
  void AddEntry(const std::string& path, HostCall before, int nth = 1);
  // The same, but the other program renames the folder at `path` to
  // `path` + ".old" and puts a link to `target` in its place.
  void SwapFolder(const std::string& path, const std::string& target, HostCall before, int nth = 1);

  // Held folders say they are large, as one of very many entries does, so
  // that names are looked up one by one instead of by a listing.
  void ReportFoldersLarge() { largeFolders_ = true; }
  // Regular files all say the same inode, as a file made in the place of a
  // removed one may get its inode again.
  void GiveFilesOneInode() { oneInode_ = true; }
  // Files say nothing of their birth, as on a file system that keeps none.
  void HideBirths() { hideBirths_ = true; }
  // The same, but the other program does `change` (puts another file, a
  // FIFO or a link in the file's place).
  void ChangeBefore(HostCall before, std::function<void()> change, int nth = 1);

  // Drive `letter` is there too, with these host folders, as on a host of
  // many drives.
  void AddDrive(char letter, const std::string& root, const std::string& current);
  // A shaped component this host keeps for a device, as Windows keeps CON.
  void ReserveName(const std::string& component);

  const std::vector<Call>& calls() const { return calls_; }
  int CountOf(HostCall what) const;

  platform::HostError Open(const std::string& path, platform::HostAccess access,
                           int& handle) override;
  platform::HostError Create(const std::string& path, int& handle) override;
  platform::HostError Read(int handle, char* bytes, size_t count, size_t& got) override;
  platform::HostError Write(int handle, const char* bytes, size_t count, size_t& stored) override;
  platform::HostError Seek(int handle, int64_t offset) override;
  platform::HostError Truncate(int handle) override;
  platform::HostError Close(int handle) override;
  platform::HostError Status(const std::string& path, platform::HostStatus& status) override;
  platform::HostError HandleStatus(int handle, platform::HostStatus& status) override;
  platform::HostError List(const std::string& directory, std::vector<std::string>& names) override;
  platform::HostError OpenFolder(const std::string& path, platform::HostFolder& folder) override;
  platform::HostError OpenIn(const platform::HostFolder& folder, const std::string& name,
                             platform::HostAccess access, int& handle) override;
  platform::HostError CreateIn(const platform::HostFolder& folder, const std::string& name,
                               int& handle) override;
  platform::HostError StatusIn(const platform::HostFolder& folder, const std::string& name,
                               platform::HostStatus& status) override;
  platform::HostError ListFolder(const platform::HostFolder& folder,
                                 const std::function<void(std::string_view)>& each) override;
  platform::HostError WorkingDirectory(std::string& path) override;
  platform::HostError DriveFolders(char drive, std::string& root, std::string& current) override;
  bool ReservedName(const std::string& component) override;

 private:
  enum class Kind { kFail, kShortWrite, kShrink, kGrow, kRemove, kSwap, kAdd };
  struct Fault {
    HostCall what;
    int callsLeft;
    Kind kind;
    platform::HostError error;  // for a failing call
    size_t shortStore;          // bytes a short write stores
    std::string path;           // the file changed, made or removed, or the folder swapped
    int64_t length;             // its length after a shrink
    std::string bytes;          // what a growth appends, where a swap's link leads
  };
  // Logs the call; the fault that strikes it, if any, is taken off the list.
  // A change of the file (a shrink, a growth, a removal) is done here and
  // lets the call go ahead.
  bool Strikes(const Call& call, Fault& fault);

  struct Drive {
    char letter;
    std::string root;
    std::string current;
  };

  std::vector<Call> calls_;
  std::vector<Fault> faults_;
  struct Change {
    HostCall before;
    int callsLeft;
    std::function<void()> change;
  };
  std::vector<Change> changes_;
  std::vector<Drive> drives_;
  std::vector<std::string> reserved_;
  bool largeFolders_ = false;
  bool oneInode_ = false;
  bool hideBirths_ = false;
};
