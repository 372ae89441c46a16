// The file services' host on Windows: the Win32 file API, paths and names
// as code page 437 bytes with "/" or "\" between components, handles as the
// small integers the seam passes (Windows keeps handle values within 32
// bits, so they survive the round trip).
#include "platform/host_files.h"

#include <malloc.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/windows/host_errors.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// One call moves at most this much, well within a DWORD.
constexpr size_t kMostPerCall = size_t{1} << 30;

HANDLE ToHandle(int handle) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle));
}

int FromHandle(HANDLE handle) {
  return static_cast<int>(reinterpret_cast<intptr_t>(handle));
}

std::wstring WidePath(const std::string& path) {
  return WideFromCp437(path);
}

std::string WithForwardSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

DWORD DesiredAccess(HostAccess access) {
  switch (access) {
    case HostAccess::kRead:
      return GENERIC_READ;
    case HostAccess::kWrite:
      return GENERIC_WRITE;
    case HostAccess::kReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
  }
  return GENERIC_READ;
}

// Others may go on reading a file this program writes; a file it reads
// (block mode reads too) others may also write and cut, as on Linux. A file
// held without sharing refuses this program with a sharing violation.
DWORD ShareMode(HostAccess access) {
  return access == HostAccess::kWrite ? FILE_SHARE_READ
                                      : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

bool IsHiddenOrSystem(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

void FillStatus(const BY_HANDLE_FILE_INFORMATION& info, HostStatus& status) {
  status.isDirectory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.isRegular = !status.isDirectory;
  status.isCharacterDevice = false;
  status.hidden = IsHiddenOrSystem(info.dwFileAttributes);
  status.device = info.dwVolumeSerialNumber;
  status.inode = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  status.size = static_cast<int64_t>(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
  status.modified = static_cast<int64_t>(uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
                                         info.ftLastWriteTime.dwLowDateTime);
  status.born = static_cast<int64_t>(uint64_t{info.ftCreationTime.dwHighDateTime} << 32 |
                                     info.ftCreationTime.dwLowDateTime);
}

HostError StatusOfHandle(HANDLE handle, HostStatus& status) {
  status = HostStatus();
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info;
      if (!GetFileInformationByHandle(handle, &info)) return LastHostError();
      FillStatus(info, status);
      return 0;
    }
    case FILE_TYPE_CHAR:
      status.isCharacterDevice = true;
      return 0;
    case FILE_TYPE_PIPE:
      return 0;
    default:
      return GetLastError() != NO_ERROR ? LastHostError() : 0;
  }
}

// Kind and size by name, without opening: for a file that another program
// holds without sharing. It has no identity then, which only means that
// this program cannot tell it is open twice, and it opens it nowhere.
HostError StatusByName(const std::wstring& path, HostStatus& status) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return LastHostError();
  status = HostStatus();
  status.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.isRegular = !status.isDirectory;
  status.hidden = IsHiddenOrSystem(data.dwFileAttributes);
  status.size = static_cast<int64_t>(uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow);
  status.modified = static_cast<int64_t>(uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 |
                                         data.ftLastWriteTime.dwLowDateTime);
  return 0;
}

bool IsReparsePoint(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// "C:/", "//server/share/" or "/": where a working directory's drive begins.
std::string RootOf(const std::string& working) {
  if (working.size() >= 2 && working[1] == ':') return working.substr(0, 2) + "/";
  if (working.rfind("//", 0) == 0) {
    size_t share = working.find('/', 2);
    size_t end = share == std::string::npos ? share : working.find('/', share + 1);
    return end == std::string::npos ? working + "/" : working.substr(0, end + 1);
  }
  return "/";
}

bool IsDriveLetter(char drive) {
  return drive >= 'A' && drive <= 'Z';
}

// The path of an entry of a held folder: the folder cannot be renamed
// while it is held, so its path still leads to it.
std::string PathIn(const HostFolder& folder, const std::string& name) {
  if (folder.path == ".") return name;
  const char last = folder.path.empty() ? '/' : folder.path.back();
  return last == '/' || last == '\\' ? folder.path + name : folder.path + "/" + name;
}

bool OnDrive(const std::string& working, char drive) {
  return IsDriveLetter(drive) && working.size() >= 2 && working[1] == ':' &&
         (working[0] == drive || working[0] == drive - 'A' + 'a');
}

}  // namespace

HostError RealHostFiles::Open(const std::string& path, HostAccess access, int& handle) {
  // Reads go through links, as on Linux. An open that may write takes the
  // entry itself and refuses a link or junction (EACCES: a narrower open
  // may still be granted), so nothing is ever written through one.
  const bool writes = access != HostAccess::kRead;
  DWORD flags = writes ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_FLAG_SEQUENTIAL_SCAN;
  HANDLE h = CreateFileW(WidePath(path).c_str(), DesiredAccess(access), ShareMode(access), nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastHostError();
  if (writes && IsReparsePoint(h)) {
    CloseHandle(h);
    return EACCES;
  }
  handle = FromHandle(h);
  return 0;
}

HostError RealHostFiles::Create(const std::string& path, int& handle) {
  // CREATE_NEW: whatever entry holds the name, a link or junction too, is
  // left alone and the name is taken.
  HANDLE h =
      CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, ShareMode(HostAccess::kWrite), nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastHostError();
  handle = FromHandle(h);
  return 0;
}

HostError RealHostFiles::Read(int handle, char* bytes, size_t count, size_t& got) {
  DWORD read = 0;
  got = 0;
  if (!ReadFile(ToHandle(handle), bytes, static_cast<DWORD>(std::min(count, kMostPerCall)), &read,
                nullptr)) {
    DWORD code = GetLastError();
    // The writer of a pipe has gone: its end, as on Linux.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    return HostErrorFromWindows(code);
  }
  got = read;
  return 0;
}

HostError RealHostFiles::Write(int handle, const char* bytes, size_t count, size_t& stored) {
  DWORD written = 0;
  BOOL ok = WriteFile(ToHandle(handle), bytes, static_cast<DWORD>(std::min(count, kMostPerCall)),
                      &written, nullptr);
  stored = written;
  return ok ? 0 : LastHostError();
}

HostError RealHostFiles::Seek(int handle, int64_t offset) {
  if (offset < 0) return EINVAL;
  LARGE_INTEGER to;
  to.QuadPart = offset;
  return SetFilePointerEx(ToHandle(handle), to, nullptr, FILE_BEGIN) ? 0 : LastHostError();
}

HostError RealHostFiles::Truncate(int handle) {
  // As ftruncate: the length goes to 0, the file pointer stays where it is.
  HANDLE h = ToHandle(handle);
  LARGE_INTEGER zero{}, at{};
  if (!SetFilePointerEx(h, zero, &at, FILE_CURRENT) ||
      !SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h))
    return LastHostError();
  return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) ? 0 : LastHostError();
}

HostError RealHostFiles::Close(int handle) {
  return CloseHandle(ToHandle(handle)) ? 0 : LastHostError();
}

HostError RealHostFiles::Status(const std::string& path, HostStatus& status) {
  // Attributes only: no sharing is asked of other programs' opens, and
  // links are followed (a dangling one is not found), as stat does.
  std::wstring wide = WidePath(path);
  HANDLE h = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_SHARING_VIOLATION) return StatusByName(wide, status);
    return LastHostError();
  }
  const HostError error = StatusOfHandle(h, status);
  CloseHandle(h);
  return error;
}

HostError RealHostFiles::HandleStatus(int handle, HostStatus& status) {
  return StatusOfHandle(ToHandle(handle), status);
}

HostError RealHostFiles::List(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  std::string pattern = directory;
  if (pattern.empty() || (pattern.back() != '/' && pattern.back() != '\\')) pattern += '/';
  pattern += '*';
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileExW(WidePath(pattern).c_str(), FindExInfoBasic, &entry,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's root has no "." and ".." and may hold nothing at all.
    return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : LastHostError();
  }
  std::string name;
  do {
    std::wstring_view wide(entry.cFileName);
    // A name with a character outside code page 437 cannot be typed in
    // this program's names: it is left out, as a file without a DOS form.
    if (wide != L"." && wide != L".." && Cp437FromWide(wide, name)) names.push_back(name);
  } while (FindNextFileW(search, &entry));
  const HostError error = GetLastError() == ERROR_NO_MORE_FILES ? 0 : LastHostError();
  FindClose(search);
  return error;
}

HostError RealHostFiles::OpenFolder(const std::string& path, HostFolder& folder) {
  // Others may read and write in it, but not rename or remove it while it
  // is held: its path leads to it for the whole run. Read access, so that
  // the sharing counts.
  HANDLE h = CreateFileW(WidePath(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastHostError();
  folder.handle = FromHandle(h);
  folder.path = path;
  return 0;
}

HostError RealHostFiles::OpenIn(const HostFolder& folder, const std::string& name,
                                HostAccess access, int& handle) {
  return Open(PathIn(folder, name), access, handle);
}

HostError RealHostFiles::CreateIn(const HostFolder& folder, const std::string& name, int& handle) {
  return Create(PathIn(folder, name), handle);
}

HostError RealHostFiles::StatusIn(const HostFolder& folder, const std::string& name,
                                  HostStatus& status) {
  // The attributes of the entry itself: a link or junction is not followed.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WidePath(PathIn(folder, name)).c_str(), GetFileExInfoStandard, &data))
    return LastHostError();
  status = HostStatus();
  status.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.isRegular = !status.isDirectory;
  status.hidden = IsHiddenOrSystem(data.dwFileAttributes);
  return 0;
}

HostError RealHostFiles::ListFolder(const HostFolder& folder,
                                    const std::function<void(std::string_view)>& each) {
  std::vector<std::string> names;
  const HostError error = List(folder.path, names);
  for (const std::string& name : names) each(name);
  return error;
}

HostError RealHostFiles::WorkingDirectory(std::string& path) {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return LastHostError();
  std::wstring wide(size, L'\0');
  DWORD length = GetCurrentDirectoryW(size, wide.data());
  if (length == 0 || length >= size) return LastHostError();
  wide.resize(length);
  // Only its shape is used (how deep it lies): a character outside the
  // code page does no harm here.
  Cp437FromWide(wide, path);
  path = WithForwardSlashes(path);
  return 0;
}

HostError RealHostFiles::DriveFolders(char drive, std::string& root, std::string& current) {
  std::string working;
  if (const HostError error = WorkingDirectory(working)) return error;
  if (drive == 0 || OnDrive(working, drive)) {
    root = RootOf(working);
    current.assign(1, '.');
    return 0;
  }
  // A drive without a root is none; one without a disk in it is there.
  const wchar_t driveRoot[] = {static_cast<wchar_t>(drive), L':', L'\\', L'\0'};
  if (!IsDriveLetter(drive) || GetDriveTypeW(driveRoot) == DRIVE_NO_ROOT_DIR) return ENODEV;
  // Each drive keeps a current directory of its own, "D:" names it.
  const wchar_t named[] = {static_cast<wchar_t>(drive), L':', L'\0'};
  wchar_t full[MAX_PATH];
  DWORD length = GetFullPathNameW(named, MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return length == 0 ? LastHostError() : ENAMETOOLONG;
  std::string folder;
  if (!Cp437FromWide({full, length}, folder)) return ENAMETOOLONG;
  root = std::string(1, drive) + ":/";
  current = WithForwardSlashes(folder);
  return 0;
}

bool RealHostFiles::ReservedName(const std::string& component) {
  // Device names hold with any extension; the component is upper case.
  const std::string_view base = std::string_view(component).substr(0, component.find('.'));
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (base == device) return true;
  // COM1 to COM9 and LPT1 to LPT9, and the superscript 2 (FDh) that
  // Windows takes for a digit there.
  const bool port = base.size() == 4 && (base.substr(0, 3) == "COM" || base.substr(0, 3) == "LPT");
  return port && ((base[3] >= '1' && base[3] <= '9') || base[3] == '\xFD');
}

// Names are code page 437 already: Windows takes and gives them as UTF-16
// at each call.
std::string HostNameOf(std::string_view dosName) {
  return std::string(dosName);
}

bool DosNameOf(std::string_view hostName, std::string& dosName) {
  dosName.assign(hostName);
  return true;
}

bool HostHasServerNames() {
  return true;
}

bool HostFindsNamesIgnoringCase() {
  return true;
}

void* AllocatePages(size_t size) {
  constexpr size_t kPage = 4096;
  return _aligned_malloc((size + kPage - 1) / kPage * kPage, kPage);
}

void FreePages(void* bytes) {
  _aligned_free(bytes);
}

}  // namespace platform
