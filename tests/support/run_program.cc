// The part of run_program.h that is the same for every host: scratch
// folders, the working directory and the report check.
#include "tests/support/run_program.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

ScratchDir::ScratchDir() {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / ("segmit-lowfold." + std::to_string(random()));
    // False means the name was already there, so a folder is used only if this call made it, and
    // test processes running side by side do not share one.
    if (std::filesystem::create_directory(candidate)) {
      path_ = NameOf(candidate);
      return;
    }
  }
  throw std::runtime_error("no scratch folder");
}

ScratchDir::~ScratchDir() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(HostPath(path_), ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(HostPath(Join(name)), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream in(HostPath(Join(name)), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool ScratchDir::Has(const std::string& name) const {
  std::error_code ignored;
  // The link itself is examined, not its target, so a dangling link counts as present.
  return std::filesystem::exists(std::filesystem::symlink_status(HostPath(Join(name)), ignored));
}

std::vector<std::string> ScratchDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(HostPath(path_)))
    names.push_back(NameOf(entry.path().filename()));
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void ScratchDir::MakeFolders(const std::string& name) const {
  std::filesystem::create_directories(HostPath(Join(name)));
}

InDirectory::InDirectory(const std::string& path) : saved_(std::filesystem::current_path()) {
  std::error_code error;
  std::filesystem::current_path(HostPath(path), error);
  // The folder is unchanged at this point, and the destructor does not run after a throwing
  // constructor.
  if (error) throw std::runtime_error("cannot enter " + path);
}

InDirectory::~InDirectory() {
  std::error_code error;
  std::filesystem::current_path(saved_, error);
  // A destructor cannot usefully throw, and going on in the wrong folder would misdirect every
  // later relative path.
  if (error) std::abort();
}

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

// Counts names, each starting at the first character or after a separator, so doubled and trailing
// separators add nothing: "C:\a\\b\" gives 2. "." and ".." count like other names.
int DepthOf(const std::string& path) {
  const size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;  // after a drive
  int depth = 0;
  for (size_t i = start; i < path.size(); ++i)
    if (!IsSeparator(path[i]) && (i == start || IsSeparator(path[i - 1]))) ++depth;
  return depth;
}

bool EndsWithReport(const std::string& output, const std::string& reportStart,
                    std::string* before) {
  const size_t tail = reportStart.size() + 11;  // XXXX:XXXX CR LF
  // Without this test the subtraction below would wrap around for short output.
  if (output.size() < tail) return false;
  const size_t at = output.size() - tail;
  if (output.compare(at, reportStart.size(), reportStart) != 0) return false;
  const std::string location = output.substr(at + reportStart.size());
  // Nine characters such as 01A3:00FF, upper case only, with the colon at index 4.
  for (size_t i = 0; i < 9; ++i) {
    const char c = location[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex) return false;
  }
  if (location.compare(9, 2, "\r\n") != 0) return false;
  // Set only on a match; otherwise the caller's string keeps its old content.
  if (before != nullptr) *before = output.substr(0, at);
  return true;
}
