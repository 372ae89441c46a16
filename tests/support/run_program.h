// Runs a built program in a scratch folder with standard output captured,
// for end-to-end tests. One declaration for both hosts: support/posix/ and
// support/windows/ each implement what differs (starting a program, the host
// form of a path, a file with a hole).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The line end of the host's own text (--version, --help, standard error);
// the DOS-era screens keep CR LF.
#ifdef _WIN32
inline constexpr const char* kHostLineEnd = "\r\n";
#else
inline constexpr const char* kHostLineEnd = "\n";
#endif

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error: one line after a fatal report, when output is redirected
};

// The host path of a name as the programs spell it: its bytes on POSIX,
// code page 437 on Windows; and back.
std::filesystem::path HostPath(const std::string& name);
std::string NameOf(const std::filesystem::path& path);

// A fresh empty folder below the system's temporary folder, removed by the
// destructor.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  // `bytes` at `offset` of a new file, the gap before them a hole where the
  // file system can have one, so a file past 2 GiB costs no disk.
  void WriteAt(const std::string& name, int64_t offset, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Has(const std::string& name) const;  // any entry, a dangling link included
  std::vector<std::string> List() const;    // entry names, sorted
  // The folder `name` and every folder above it that is missing.
  void MakeFolders(const std::string& name) const;

 private:
  std::string path_;
};

// How many folders `path` lies below its root ("/", or a drive's "C:\"):
// the ".." that climb from it to the root.
int DepthOf(const std::string& path);

// Runs `program` with `args` in `dir`, standard input from the null device,
// standard output and error to pipes.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir);

// True when `output` ends with `reportStart` (e.g. "\r\nError 05 occurred in
// module LOWFOLD  at address ") followed by XXXX:XXXX in hex and CR LF; the
// text before the report goes to `before`.
bool EndsWithReport(const std::string& output, const std::string& reportStart,
                    std::string* before = nullptr);

// Caps the size of files this process (and the programs it runs) may write
// while it lives, so a copy loop that never ends fails instead of filling the
// disk.
class FileSizeCap {
 public:
  FileSizeCap();
  ~FileSizeCap();
  FileSizeCap(const FileSizeCap&) = delete;
  FileSizeCap& operator=(const FileSizeCap&) = delete;

 private:
  unsigned long long oldLimit_ = 0;
};

// Makes `path` the working directory while it lives, then goes back.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};
