// Runs a built program in a scratch folder with standard output captured,
// for end-to-end tests.
#pragma once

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
  std::string Read(const std::string& name) const;
  bool Has(const std::string& name) const;
  std::vector<std::string> List() const;  // entry names, sorted

 private:
  std::string path_;
};

// Runs `program` with `args` in `dir`, standard input from /dev/null,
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
  std::string saved_;
};
