#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Windows this large cost few mappings and stay few enough pages to keep
// the resident memory small and the same for any size of file.
constexpr int64_t kViewWindow = 4 << 20;
constexpr size_t kViewBuffer = 64 << 10;

RealHostFiles realHost;
HostFiles* currentHost = &realHost;

int OpenFlags(HostAccess access) {
  switch (access) {
    case HostAccess::kRead:
      return O_RDONLY;
    case HostAccess::kWrite:
      return O_WRONLY;
    case HostAccess::kReadWrite:
      return O_RDWR;
  }
  return O_RDONLY;
}

int OpenRetrying(const std::string& path, int flags, int& handle) {
  do {
    handle = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  } while (handle < 0 && errno == EINTR);
  return handle < 0 ? errno : 0;
}

int ReadRetrying(int handle, char* bytes, size_t count, size_t& got) {
  ssize_t n;
  do {
    n = ::read(handle, bytes, count);
  } while (n < 0 && errno == EINTR);
  got = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

void FillStatus(const struct stat& st, HostStatus& status) {
  status.isDirectory = S_ISDIR(st.st_mode);
  status.isRegular = S_ISREG(st.st_mode);
  status.isCharacterDevice = S_ISCHR(st.st_mode);
  status.device = static_cast<uint64_t>(st.st_dev);
  status.inode = static_cast<uint64_t>(st.st_ino);
  status.size = static_cast<int64_t>(st.st_size);
}

}  // namespace

int RealHostFiles::Open(const std::string& path, HostAccess access, int& handle) {
  return OpenRetrying(path, OpenFlags(access), handle);
}

int RealHostFiles::Create(const std::string& path, int& handle) {
  // Exclusive: never through a symbolic link, never over an existing file.
  return OpenRetrying(path, O_WRONLY | O_CREAT | O_EXCL, handle);
}

RealHostFiles::~RealHostFiles() {
  for (auto& [handle, viewing] : viewings_)
    if (viewing.window != nullptr) ::munmap(viewing.window, viewing.windowLength);
}

int RealHostFiles::StopViewing(int handle) {
  auto it = viewings_.find(handle);
  if (it == viewings_.end()) return 0;
  Viewing& viewing = it->second;
  int error = 0;
  if (viewing.fdBehind && ::lseek(handle, static_cast<off_t>(viewing.position), SEEK_SET) < 0)
    error = errno;
  if (viewing.window != nullptr) ::munmap(viewing.window, viewing.windowLength);
  viewings_.erase(it);
  return error;
}

int RealHostFiles::ViewBuffered(int handle, Viewing& viewing, size_t count, const char*& bytes,
                                size_t& got) {
  if (!viewing.buffer) viewing.buffer.reset(new char[kViewBuffer]);
  int error = ReadRetrying(handle, viewing.buffer.get(), std::min(count, kViewBuffer), got);
  bytes = viewing.buffer.get();
  return error;
}

int RealHostFiles::View(int handle, size_t count, const char*& bytes, size_t& got) {
  got = 0;
  bytes = nullptr;
  auto [it, isNew] = viewings_.try_emplace(handle);
  Viewing& viewing = it->second;
  if (isNew) {
    struct stat st;
    off_t at = ::lseek(handle, 0, SEEK_CUR);
    viewing.mappable = ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) && at >= 0;
    viewing.position = at < 0 ? 0 : at;
    viewing.size = viewing.mappable ? static_cast<int64_t>(st.st_size) : 0;
  }
  if (!viewing.mappable) return ViewBuffered(handle, viewing, count, bytes, got);
  if (viewing.position >= viewing.size) {
    struct stat st;  // the file may have grown since
    if (::fstat(handle, &st) != 0) return errno;
    viewing.size = static_cast<int64_t>(st.st_size);
    if (viewing.position >= viewing.size) return 0;
  }
  const int64_t windowEnd = viewing.windowStart + static_cast<int64_t>(viewing.windowLength);
  if (viewing.window == nullptr || viewing.position < viewing.windowStart ||
      viewing.position >= windowEnd) {
    if (viewing.window != nullptr) ::munmap(viewing.window, viewing.windowLength);
    viewing.window = nullptr;
    viewing.windowStart = viewing.position - viewing.position % kViewWindow;
    viewing.windowLength =
        static_cast<size_t>(std::min(kViewWindow, viewing.size - viewing.windowStart));
    void* mapped = ::mmap(nullptr, viewing.windowLength, PROT_READ, MAP_SHARED, handle,
                          static_cast<off_t>(viewing.windowStart));
    if (mapped == MAP_FAILED) {
      // A file that cannot be mapped (open for writing only, say) is read.
      viewing.mappable = false;
      if (::lseek(handle, static_cast<off_t>(viewing.position), SEEK_SET) < 0) return errno;
      viewing.fdBehind = false;
      return ViewBuffered(handle, viewing, count, bytes, got);
    }
    viewing.window = static_cast<char*>(mapped);
    ::madvise(mapped, viewing.windowLength, MADV_SEQUENTIAL);
  }
  const size_t offset = static_cast<size_t>(viewing.position - viewing.windowStart);
  bytes = viewing.window + offset;
  got = std::min(count, viewing.windowLength - offset);
  viewing.position += static_cast<int64_t>(got);
  viewing.fdBehind = true;
  return 0;
}

int RealHostFiles::Read(int handle, char* bytes, size_t count, size_t& got) {
  if (int error = StopViewing(handle)) {
    got = 0;
    return error;
  }
  return ReadRetrying(handle, bytes, count, got);
}

int RealHostFiles::Write(int handle, const char* bytes, size_t count, size_t& stored) {
  if (int error = StopViewing(handle)) {
    stored = 0;
    return error;
  }
  ssize_t n;
  do {
    n = ::write(handle, bytes, count);
  } while (n < 0 && errno == EINTR);
  stored = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

int RealHostFiles::Seek(int handle, int64_t offset) {
  StopViewing(handle);  // the seek sets the descriptor's pointer anyway
  return ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

int RealHostFiles::Truncate(int handle) {
  if (int error = StopViewing(handle)) return error;
  return ::ftruncate(handle, 0) != 0 ? errno : 0;
}

int RealHostFiles::Close(int handle) {
  StopViewing(handle);
  // Linux closes the descriptor even when close reports EINTR: no retry.
  return ::close(handle) != 0 ? errno : 0;
}

int RealHostFiles::Status(const std::string& path, HostStatus& status) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  FillStatus(st, status);
  return 0;
}

int RealHostFiles::HandleStatus(int handle, HostStatus& status) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return errno;
  FillStatus(st, status);
  return 0;
}

int RealHostFiles::List(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return errno;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
    errno = 0;
  }
  int error = errno;
  ::closedir(dir);
  return error;
}

int RealHostFiles::WorkingDirectory(std::string& path) {
  // No fixed limit: a deep working directory must work too.
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return errno;
    buffer.resize(buffer.size() * 2);
  }
  path = buffer.data();
  return 0;
}

void FaultyHostFiles::FailCall(HostCall what, int error, int nth) {
  faults_.push_back({what, nth, error, 0});
}

void FaultyHostFiles::ShortenWrite(size_t stored, int nth) {
  faults_.push_back({HostCall::kWrite, nth, 0, stored});
}

int FaultyHostFiles::CountOf(HostCall what) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                        [what](const Call& c) { return c.what == what; }));
}

bool FaultyHostFiles::Strikes(const Call& call, Fault& fault) {
  calls_.push_back(call);
  bool struck = false;
  for (auto it = faults_.begin(); it != faults_.end();) {
    if (it->what == call.what && --it->callsLeft <= 0 && !struck) {
      fault = *it;
      struck = true;
      it = faults_.erase(it);
    } else {
      ++it;
    }
  }
  return struck;
}

int FaultyHostFiles::Open(const std::string& path, HostAccess access, int& handle) {
  Fault fault;
  if (Strikes({HostCall::kOpen, path, 0, access}, fault)) return fault.error;
  return RealHost().Open(path, access, handle);
}

int FaultyHostFiles::Create(const std::string& path, int& handle) {
  Fault fault;
  if (Strikes({HostCall::kCreate, path, 0, HostAccess::kWrite}, fault)) return fault.error;
  return RealHost().Create(path, handle);
}

int FaultyHostFiles::Read(int handle, char* bytes, size_t count, size_t& got) {
  Fault fault;
  got = 0;
  if (Strikes({HostCall::kRead, {}, count, HostAccess::kRead}, fault)) return fault.error;
  return RealHost().Read(handle, bytes, count, got);
}

int FaultyHostFiles::View(int handle, size_t count, const char*& bytes, size_t& got) {
  Fault fault;
  got = 0;
  if (Strikes({HostCall::kRead, {}, count, HostAccess::kRead}, fault)) return fault.error;
  return RealHost().View(handle, count, bytes, got);
}

int FaultyHostFiles::Write(int handle, const char* bytes, size_t count, size_t& stored) {
  Fault fault;
  stored = 0;
  if (Strikes({HostCall::kWrite, {}, count, HostAccess::kWrite}, fault)) {
    if (fault.error != 0) return fault.error;
    count = std::min(count, fault.shortStore);
  }
  return RealHost().Write(handle, bytes, count, stored);
}

int FaultyHostFiles::Seek(int handle, int64_t offset) {
  Fault fault;
  if (Strikes({HostCall::kSeek, {}, 0, HostAccess::kRead}, fault)) return fault.error;
  return RealHost().Seek(handle, offset);
}

int FaultyHostFiles::Truncate(int handle) {
  Fault fault;
  if (Strikes({HostCall::kTruncate, {}, 0, HostAccess::kWrite}, fault)) return fault.error;
  return RealHost().Truncate(handle);
}

int FaultyHostFiles::Close(int handle) {
  Fault fault;
  // A failed close still releases the descriptor, as on the host.
  bool struck = Strikes({HostCall::kClose, {}, 0, HostAccess::kRead}, fault);
  int error = RealHost().Close(handle);
  return struck ? fault.error : error;
}

int FaultyHostFiles::Status(const std::string& path, HostStatus& status) {
  Fault fault;
  if (Strikes({HostCall::kStatus, path, 0, HostAccess::kRead}, fault)) return fault.error;
  return RealHost().Status(path, status);
}

int FaultyHostFiles::HandleStatus(int handle, HostStatus& status) {
  Fault fault;
  if (Strikes({HostCall::kHandleStatus, {}, 0, HostAccess::kRead}, fault)) return fault.error;
  return RealHost().HandleStatus(handle, status);
}

int FaultyHostFiles::List(const std::string& directory, std::vector<std::string>& names) {
  Fault fault;
  names.clear();
  if (Strikes({HostCall::kList, directory, 0, HostAccess::kRead}, fault)) return fault.error;
  return RealHost().List(directory, names);
}

int FaultyHostFiles::WorkingDirectory(std::string& path) {
  Fault fault;
  if (Strikes({HostCall::kWorkingDirectory, {}, 0, HostAccess::kRead}, fault)) return fault.error;
  return RealHost().WorkingDirectory(path);
}

HostFiles& RealHost() {
  return realHost;
}

HostFiles& Host() {
  return *currentHost;
}

void UseHostFiles(HostFiles* host) {
  currentHost = host != nullptr ? host : &realHost;
}

}  // namespace platform
