// The host file system in the shape of DOS file handles: small integer
// handles, and calls that return their failure as a HostError (no error, or
// the errno of the failure; a Windows host gives the errno its own code
// matches, and the code), so the file services can turn each failure into
// its DOS error number.
//
// Paths and entry names are the host's own bytes: on POSIX what the file
// system holds (UTF-8, or whatever bytes another program chose), on Windows
// code page 437, which that host turns into UTF-16. HostNameOf and
// DosNameOf cross between them and the program's code page 437 names.
//
// The file services reach the host only through `Host()`, so that tests can
// put a host of their own in between (UseHostFiles, testing.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_error.h"

namespace platform {

enum class HostAccess { kRead, kWrite, kReadWrite };

struct HostStatus {
  bool isDirectory = false;
  bool isRegular = false;
  bool isCharacterDevice = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  bool hidden = false;  // Windows' hidden or system attribute
  // When the entry's contents, for a folder its entries, last changed, and
  // its status: a folder whose two times are the same has the same entries.
  int64_t modified = 0;
  int64_t changed = 0;
  // When the file was made; 0 where the host or its file system does not
  // tell. A file made in the place of a removed one may get its number
  // (its inode) again, but never its birth.
  int64_t born = 0;
};

// A folder held open for the run. Files made in it stay in it even when its
// path comes to lead elsewhere (POSIX), or its path cannot change while it
// is held (Windows holds it without delete sharing).
struct HostFolder {
  int handle = -1;
  std::string path;  // as it was opened
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;
  // An existing file; never creates or truncates.
  virtual HostError Open(const std::string& path, HostAccess access, int& handle) = 0;
  // Creates a new file with normal permissions, open for writing; EEXIST when
  // any entry holds the name, a symbolic link included (it is not followed).
  virtual HostError Create(const std::string& path, int& handle) = 0;
  // One read; `got` may be less than asked before the end (a pipe, a
  // device), and is 0 at the end of the file.
  virtual HostError Read(int handle, char* bytes, size_t count, size_t& got) = 0;
  // One write; `stored` may be less than `count` (a full disk, a signal,
  // a pipe): the error of writing the rest tells why.
  virtual HostError Write(int handle, const char* bytes, size_t count, size_t& stored) = 0;
  virtual HostError Seek(int handle, int64_t offset) = 0;  // from the start of the file
  virtual HostError Truncate(int handle) = 0;              // to length 0
  virtual HostError Close(int handle) = 0;
  // Symbolic links are followed.
  virtual HostError Status(const std::string& path, HostStatus& status) = 0;
  virtual HostError HandleStatus(int handle, HostStatus& status) = 0;
  // Entry names without "." and "..", in no particular order.
  virtual HostError List(const std::string& directory, std::vector<std::string>& names) = 0;
  // The folder at `path`, links followed, held until Close(folder.handle).
  // A folder one may enter but not read can be held too; its listing then
  // fails with EACCES.
  virtual HostError OpenFolder(const std::string& path, HostFolder& folder) = 0;
  // Open, for the entry `name` of a held folder.
  virtual HostError OpenIn(const HostFolder& folder, const std::string& name, HostAccess access,
                           int& handle) = 0;
  // Create, for the entry `name` of a held folder.
  virtual HostError CreateIn(const HostFolder& folder, const std::string& name, int& handle) = 0;
  // Status of the entry `name` of a held folder itself, a link not
  // followed (a dangling one is there too).
  virtual HostError StatusIn(const HostFolder& folder, const std::string& name,
                             HostStatus& status) = 0;
  // List, for a held folder, each name handed to `each` as it is read (valid
  // for that call only), so that a large folder is never held in memory.
  virtual HostError ListFolder(const HostFolder& folder,
                               const std::function<void(std::string_view)>& each) = 0;
  virtual HostError WorkingDirectory(std::string& path) = 0;
  // The host folders of DOS drive `drive` (as typed before the ":", upper
  // case; 0 when the name gives none): its root, and its current directory,
  // "." for the working directory. ENODEV for a drive the host lacks.
  virtual HostError DriveFolders(char drive, std::string& root, std::string& current) = 0;
  // True for a shaped DOS component that this host keeps for a device (CON,
  // NUL.TXT on Windows): no file can hold the name.
  virtual bool ReservedName(const std::string& component) = 0;
};

class RealHostFiles final : public HostFiles {
 public:
  HostError Open(const std::string& path, HostAccess access, int& handle) override;
  HostError Create(const std::string& path, int& handle) override;
  HostError Read(int handle, char* bytes, size_t count, size_t& got) override;
  HostError Write(int handle, const char* bytes, size_t count, size_t& stored) override;
  HostError Seek(int handle, int64_t offset) override;
  HostError Truncate(int handle) override;
  HostError Close(int handle) override;
  HostError Status(const std::string& path, HostStatus& status) override;
  HostError HandleStatus(int handle, HostStatus& status) override;
  HostError List(const std::string& directory, std::vector<std::string>& names) override;
  HostError OpenFolder(const std::string& path, HostFolder& folder) override;
  HostError OpenIn(const HostFolder& folder, const std::string& name, HostAccess access,
                   int& handle) override;
  HostError CreateIn(const HostFolder& folder, const std::string& name, int& handle) override;
  HostError StatusIn(const HostFolder& folder, const std::string& name,
                     HostStatus& status) override;
  HostError ListFolder(const HostFolder& folder,
                       const std::function<void(std::string_view)>& each) override;
  HostError WorkingDirectory(std::string& path) override;
  HostError DriveFolders(char drive, std::string& root, std::string& current) override;
  bool ReservedName(const std::string& component) override;
};

// Memory for the file buffers, starting on a page, as the host copies best;
// nullptr when there is none.
void* AllocatePages(size_t size);
void FreePages(void* bytes);

// The host name of a code page 437 name, as a file made under it is called.
std::string HostNameOf(std::string_view dosName);
// The code page 437 name of a host entry; false when a character of it has
// none, so that no typed name can reach the entry.
bool DosNameOf(std::string_view hostName, std::string& dosName);

// True on a host where "\\SERVER\SHARE" names a share of another machine
// (Windows); a POSIX host reads "//" at the start as "/".
bool HostHasServerNames();

// True on a host whose file system finds a name in any letter case
// (Windows): the entry of one spelling answers for all.
bool HostFindsNamesIgnoringCase();

HostFiles& Host();

}  // namespace platform
