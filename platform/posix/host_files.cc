#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/code_page.h"

namespace platform {
namespace {

// How a folder is opened for search alone: Linux's O_PATH, else POSIX's
// O_SEARCH (the BSDs, macOS); 0 where the host has neither.
#if defined(O_PATH)
constexpr int kSearchOnly = O_PATH;
#elif defined(O_SEARCH)
constexpr int kSearchOnly = O_SEARCH;
#else
constexpr int kSearchOnly = 0;
#endif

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

// `path` relative to the folder `at` (AT_FDCWD: the working directory).
int OpenRetrying(int at, const std::string& path, int flags, int& handle) {
  do {
    handle = ::openat(at, path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  } while (handle < 0 && errno == EINTR);
  return handle < 0 ? errno : 0;
}

int OpenRetrying(const std::string& path, int flags, int& handle) {
  return OpenRetrying(AT_FDCWD, path, flags, handle);
}

// The birth time, where the host tells it (statx, on Linux).
void AddBirth(int handle, HostStatus& status) {
#if defined(STATX_BTIME) && defined(AT_EMPTY_PATH)
  struct statx sx;
  if (::statx(handle, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0)
    status.born = static_cast<int64_t>(sx.stx_btime.tv_sec) * 1'000'000'000 + sx.stx_btime.tv_nsec;
#else
  (void)handle;
  (void)status;
#endif
}

// Open, relative to the folder `at`.
int OpenAt(int at, const std::string& path, HostAccess access, int& handle) {
  // A read open never waits: a FIFO put in an input's place would hold it
  // until a writer came, with the signals that could end it ignored. Once
  // open, reads wait again, and the caller tells from the handle's status
  // whether it is the file it asked for before reading a byte.
  const bool reads = access == HostAccess::kRead;
  int error = OpenRetrying(at, path, OpenFlags(access) | (reads ? O_NONBLOCK : 0), handle);
  // Only a file another program holds a lease on refuses so (a FIFO opens
  // at once): it is a file, and its open waits for the lease to be given
  // back, as any open of it does.
  if (error == EWOULDBLOCK && reads) error = OpenRetrying(at, path, OpenFlags(access), handle);
  if (error == 0 && reads) {
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags != -1) ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
  }
  // Files are read front to back: a larger read-ahead. Only a hint; pipes
  // and devices refuse it, and a host without it (macOS) reads ahead as it
  // will.
#if defined(HAVE_POSIX_FADVISE)
  if (error == 0) ::posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  return error;
}

// With a nonzero count, 0 returned and `got` at 0 means end of file; a failure also sets `got` to
// 0, so check the result first.
int ReadRetrying(int handle, char* bytes, size_t count, size_t& got) {
  ssize_t n;
  do {
    n = ::read(handle, bytes, count);
  } while (n < 0 && errno == EINTR);
  got = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

// A status time in nanoseconds: POSIX 2008 names the members st_mtim and
// st_ctim, macOS st_mtimespec and st_ctimespec; a host with neither gives
// whole seconds.
int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

int64_t ModifiedOf(const struct stat& st) {
#if defined(HAVE_STAT_ST_MTIM)
  return Nanoseconds(st.st_mtim);
#elif defined(HAVE_STAT_ST_MTIMESPEC)
  return Nanoseconds(st.st_mtimespec);
#else
  return Nanoseconds({st.st_mtime, 0});
#endif
}

int64_t ChangedOf(const struct stat& st) {
#if defined(HAVE_STAT_ST_MTIM)
  return Nanoseconds(st.st_ctim);
#elif defined(HAVE_STAT_ST_MTIMESPEC)
  return Nanoseconds(st.st_ctimespec);
#else
  return Nanoseconds({st.st_ctime, 0});
#endif
}

void FillStatus(const struct stat& st, HostStatus& status) {
  status.isDirectory = S_ISDIR(st.st_mode);
  status.isRegular = S_ISREG(st.st_mode);
  status.isCharacterDevice = S_ISCHR(st.st_mode);
  status.device = static_cast<uint64_t>(st.st_dev);
  status.inode = static_cast<uint64_t>(st.st_ino);
  status.size = static_cast<int64_t>(st.st_size);
  status.modified = ModifiedOf(st);
  status.changed = ChangedOf(st);
  status.born = 0;
}

// The entries of an open directory stream, which it closes.
int ReadEntries(DIR* dir, const std::function<void(std::string_view)>& each) {
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      each(entry->d_name);
    errno = 0;
  }
  int error = errno;
  ::closedir(dir);
  return error;
}

}  // namespace

HostError RealHostFiles::Open(const std::string& path, HostAccess access, int& handle) {
  return OpenAt(AT_FDCWD, path, access, handle);
}

HostError RealHostFiles::Create(const std::string& path, int& handle) {
  // Exclusive: never through a symbolic link, never over an existing file.
  return OpenRetrying(path, O_WRONLY | O_CREAT | O_EXCL, handle);
}

HostError RealHostFiles::Read(int handle, char* bytes, size_t count, size_t& got) {
  return ReadRetrying(handle, bytes, count, got);
}

HostError RealHostFiles::Write(int handle, const char* bytes, size_t count, size_t& stored) {
  ssize_t n;
  do {
    n = ::write(handle, bytes, count);
  } while (n < 0 && errno == EINTR);
  stored = n < 0 ? 0 : static_cast<size_t>(n);
  return n < 0 ? errno : 0;
}

HostError RealHostFiles::Seek(int handle, int64_t offset) {
  return ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

HostError RealHostFiles::Truncate(int handle) {
  return ::ftruncate(handle, 0) != 0 ? errno : 0;
}

HostError RealHostFiles::Close(int handle) {
  // Linux closes the descriptor even when close reports EINTR: no retry.
  return ::close(handle) != 0 ? errno : 0;
}

HostError RealHostFiles::Status(const std::string& path, HostStatus& status) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  FillStatus(st, status);
  return 0;
}

HostError RealHostFiles::HandleStatus(int handle, HostStatus& status) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return errno;
  FillStatus(st, status);
  if (status.isRegular) AddBirth(handle, status);
  return 0;
}

HostError RealHostFiles::List(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return errno;
  return ReadEntries(dir, [&names](std::string_view name) { names.emplace_back(name); });
}

HostError RealHostFiles::OpenFolder(const std::string& path, HostFolder& folder) {
  int handle = -1;
  int error = OpenRetrying(path, O_RDONLY | O_DIRECTORY, handle);
  // One that may be entered but not read still takes the files made in it,
  // held for search alone. A host that cannot (neither flag) refuses it
  // with EACCES, and its names are found by path.
  if (error == EACCES && kSearchOnly != 0)
    error = OpenRetrying(path, kSearchOnly | O_DIRECTORY, handle);
  if (error != 0) return error;
  folder.handle = handle;
  folder.path = path;
  return 0;
}

HostError RealHostFiles::OpenIn(const HostFolder& folder, const std::string& name,
                                HostAccess access, int& handle) {
  // Relative to the held folder, whatever its path leads to by now.
  return OpenAt(folder.handle, name, access, handle);
}

HostError RealHostFiles::CreateIn(const HostFolder& folder, const std::string& name, int& handle) {
  // Relative to the held folder, whatever its path leads to by now; as
  // Create, exclusive and never through a link.
  do {
    handle = ::openat(folder.handle, name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  } while (handle < 0 && errno == EINTR);
  return handle < 0 ? errno : 0;
}

HostError RealHostFiles::StatusIn(const HostFolder& folder, const std::string& name,
                                  HostStatus& status) {
  struct stat st;
  if (::fstatat(folder.handle, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  FillStatus(st, status);
  return 0;
}

HostError RealHostFiles::ListFolder(const HostFolder& folder,
                                    const std::function<void(std::string_view)>& each) {
  // A descriptor of its own: the stream takes it and starts at the front.
  int handle = -1;
  do {
    handle = ::openat(folder.handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return errno;
  DIR* dir = ::fdopendir(handle);
  if (dir == nullptr) {
    int error = errno;
    ::close(handle);
    return error;
  }
  return ReadEntries(dir, each);
}

HostError RealHostFiles::WorkingDirectory(std::string& path) {
  // No fixed limit: a deep working directory must work too.
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return errno;
    buffer.resize(buffer.size() * 2);
  }
  path = buffer.data();
  return 0;
}

HostError RealHostFiles::DriveFolders(char drive, std::string& root, std::string& current) {
  // One drive, C:, rooted at the host's root.
  if (drive != 0 && drive != 'C') return ENODEV;
  // Assigned as characters: short literals trip a false -Wrestrict of GCC 12.
  root.assign(1, '/');
  current.assign(1, '.');
  return 0;
}

bool RealHostFiles::ReservedName(const std::string&) {
  return false;
}

std::string HostNameOf(std::string_view dosName) {
  return Utf8FromCp437(dosName);
}

bool DosNameOf(std::string_view hostName, std::string& dosName) {
  char32_t lacking = 0;
  return Cp437FromUtf8(hostName, dosName, lacking);
}

bool HostHasServerNames() {
  return false;
}

bool HostFindsNamesIgnoringCase() {
  return false;
}

const char* HostErrorWords(HostError error) {
  return std::strerror(error.error);
}

void* AllocatePages(size_t size) {
  constexpr size_t kPage = 4096;
  // Rounded up to whole pages, as aligned_alloc wants a multiple of the alignment: 1 becomes 4096,
  // 4097 becomes 8192.
  return std::aligned_alloc(kPage, (size + kPage - 1) / kPage * kPage);
}

void FreePages(void* bytes) {
  std::free(bytes);
}

}  // namespace platform
