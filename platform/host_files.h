// The host file system in the shape of DOS file handles: POSIX descriptors,
// and calls that return 0 or the errno of the failure, so the file services
// can turn each failure into its DOS error number.
//
// The file services reach the host only through `Host()`. Tests put a
// `FaultyHostFiles` in between, which passes every call on to the real host,
// records it, and makes chosen calls fail or writes come up short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class HostAccess { kRead, kWrite, kReadWrite };

struct HostStatus {
  bool isDirectory = false;
  bool isRegular = false;
  bool isCharacterDevice = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
};

enum class HostCall {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSeek,
  kTruncate,
  kClose,
  kStatus,
  kHandleStatus,
  kList,
  kWorkingDirectory,
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;
  // An existing file; never creates or truncates.
  virtual int Open(const std::string& path, HostAccess access, int& handle) = 0;
  // Creates a new file with normal permissions, open for writing; EEXIST when
  // any entry holds the name, a symbolic link included (it is not followed).
  virtual int Create(const std::string& path, int& handle) = 0;
  // One read; `got` is 0 at the end of the file.
  virtual int Read(int handle, char* bytes, size_t count, size_t& got) = 0;
  // A read without a copy, like a disk cache would serve it: up to `count`
  // bytes from the file pointer on, which moves past them; `got` may be
  // less than asked before the end, and is 0 at the end. The bytes stay
  // valid until the next call on the handle.
  virtual int View(int handle, size_t count, const char*& bytes, size_t& got) = 0;
  // One write; `stored` below `count` means the disk is full.
  virtual int Write(int handle, const char* bytes, size_t count, size_t& stored) = 0;
  virtual int Seek(int handle, int64_t offset) = 0;  // from the start of the file
  virtual int Truncate(int handle) = 0;              // to length 0
  virtual int Close(int handle) = 0;
  // Symbolic links are followed.
  virtual int Status(const std::string& path, HostStatus& status) = 0;
  virtual int HandleStatus(int handle, HostStatus& status) = 0;
  // Entry names without "." and "..", in no particular order.
  virtual int List(const std::string& directory, std::vector<std::string>& names) = 0;
  virtual int WorkingDirectory(std::string& path) = 0;
};

class RealHostFiles final : public HostFiles {
 public:
  RealHostFiles() = default;
  RealHostFiles(const RealHostFiles&) = delete;
  RealHostFiles& operator=(const RealHostFiles&) = delete;
  ~RealHostFiles() override;
  int Open(const std::string& path, HostAccess access, int& handle) override;
  int Create(const std::string& path, int& handle) override;
  int Read(int handle, char* bytes, size_t count, size_t& got) override;
  int View(int handle, size_t count, const char*& bytes, size_t& got) override;
  int Write(int handle, const char* bytes, size_t count, size_t& stored) override;
  int Seek(int handle, int64_t offset) override;
  int Truncate(int handle) override;
  int Close(int handle) override;
  int Status(const std::string& path, HostStatus& status) override;
  int HandleStatus(int handle, HostStatus& status) override;
  int List(const std::string& directory, std::vector<std::string>& names) override;
  int WorkingDirectory(std::string& path) override;

 private:
  // Views of a regular file come from a window of the file mapped into
  // memory; of anything else, from a buffer filled by reads.
  struct Viewing {
    int64_t position = 0;   // the file pointer as the views have moved it
    bool fdBehind = false;  // the descriptor's own pointer lags `position`
    bool mappable = false;
    int64_t size = 0;  // of the file, as last seen
    char* window = nullptr;
    int64_t windowStart = 0;
    size_t windowLength = 0;
    std::unique_ptr<char[]> buffer;
  };
  // Before any other call on the handle: the descriptor's pointer catches
  // up with the views, and the window goes.
  int StopViewing(int handle);
  int ViewBuffered(int handle, Viewing& viewing, size_t count, const char*& bytes, size_t& got);

  std::map<int, Viewing> viewings_;
};

// Tests: the real host with a log of calls and injected faults. A fault
// counts the calls of its kind from the moment it is set and strikes once.
class FaultyHostFiles final : public HostFiles {
 public:
  struct Call {
    HostCall what;
    std::string path;   // for calls on a path
    size_t count;       // bytes asked for by reads and writes
    HostAccess access;  // for opens
  };

  // The nth call of that kind (1 = the next) fails with `error` and does nothing.
  void FailCall(HostCall what, int error, int nth = 1);
  // The nth write stores only `stored` bytes (at most what it was asked).
  void ShortenWrite(size_t stored, int nth = 1);

  const std::vector<Call>& calls() const { return calls_; }
  int CountOf(HostCall what) const;

  int Open(const std::string& path, HostAccess access, int& handle) override;
  int Create(const std::string& path, int& handle) override;
  int Read(int handle, char* bytes, size_t count, size_t& got) override;
  // Recorded and failed as a read.
  int View(int handle, size_t count, const char*& bytes, size_t& got) override;
  int Write(int handle, const char* bytes, size_t count, size_t& stored) override;
  int Seek(int handle, int64_t offset) override;
  int Truncate(int handle) override;
  int Close(int handle) override;
  int Status(const std::string& path, HostStatus& status) override;
  int HandleStatus(int handle, HostStatus& status) override;
  int List(const std::string& directory, std::vector<std::string>& names) override;
  int WorkingDirectory(std::string& path) override;

 private:
  struct Fault {
    HostCall what;
    int callsLeft;
    int error;          // 0 for a short write
    size_t shortStore;  // bytes a short write stores
  };
  // Logs the call; the fault that strikes it, if any, is taken off the list.
  bool Strikes(const Call& call, Fault& fault);

  std::vector<Call> calls_;
  std::vector<Fault> faults_;
};

HostFiles& Host();
// The process's real host, whatever Host() answers; views of its files are
// kept there, so every fake shares them.
HostFiles& RealHost();
// Tests: routes the file services through `host`; nullptr restores the real one.
void UseHostFiles(HostFiles* host);

}  // namespace platform
