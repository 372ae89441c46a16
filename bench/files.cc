/*
 * Streams file contents through fixed blocks and manages the folders that runs write into. The
 * comparisons and the count read through a ChainReader, so file boundaries never show in the bytes
 * they see. Their block buffers are static and shared between calls, so each function expects one
 * caller at a time. ListOutputs alone decides what counts as an output, and RemoveOutputs deletes
 * exactly that.
 */
#include "bench/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace bench {
namespace {

namespace fs = std::filesystem;

// Reads a list of files as one stream.
struct ChainReader {
  std::vector<std::string> files;
  // Index of the file to open next, already past the one that is open.
  size_t next = 0;
  // -1 between files, which makes ReadChain open the next one.
  int fd = -1;
  bool failed = false;
};

// Fills up to `size` bytes from the files in turn; fewer only at the end.
size_t ReadChain(ChainReader& chain, char* buffer, size_t size) {
  size_t got = 0;
  while (got < size && !chain.failed) {
    if (chain.fd < 0) {
      if (chain.next == chain.files.size()) break;
      chain.fd = open(chain.files[chain.next++].c_str(), O_RDONLY | O_CLOEXEC);
      if (chain.fd < 0) chain.failed = true;
      continue;
    }
    ssize_t n = read(chain.fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    // Zero is the end of this file, and the loop goes on to the next: files of 3 and 5 bytes fill
    // one request for 8. A negative count ends the whole chain.
    chain.failed = n < 0;
    close(chain.fd);
    chain.fd = -1;
  }
  return got;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as an error, or the loop could spin forever.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Both sides a block at a time.
bool SameBytes(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  ChainReader left{a}, right{b};
  static std::vector<char> bufferA(1 << 20), bufferB(1 << 20);
  bool same = true;
  for (;;) {
    size_t na = ReadChain(left, bufferA.data(), bufferA.size());
    size_t nb = ReadChain(right, bufferB.data(), bufferB.size());
    // Blocks come back short only at the end or on a failure, so unequal counts mean unequal
    // lengths. The counts are compared before memcmp, which relies on them.
    same = !left.failed && !right.failed && na == nb &&
           std::memcmp(bufferA.data(), bufferB.data(), na) == 0;
    if (!same || na == 0) break;
  }
  // A mismatch can stop the loop in the middle of a file, leaving its descriptor open.
  for (ChainReader* chain : {&left, &right})
    if (chain->fd >= 0) close(chain->fd);
  return same;
}

bool IsPrefixOf(const std::vector<std::string>& files, const std::string& whole) {
  ChainReader left{files}, right{{whole}};
  static std::vector<char> bufferA(1 << 20), bufferB(1 << 20);
  for (;;) {
    size_t na = ReadChain(left, bufferA.data(), bufferA.size());
    if (left.failed) return false;
    if (na == 0) return true;
    // Asks for only as many bytes as the left side gave, so whole may be longer; if it is shorter,
    // nb falls below na.
    size_t nb = ReadChain(right, bufferB.data(), na);
    if (nb != na || std::memcmp(bufferA.data(), bufferB.data(), na) != 0) return false;
  }
}

int64_t CountCarriageReturnsIn(const std::string& file) {
  ChainReader chain{{file}};
  static std::vector<char> buffer(1 << 20);
  int64_t count = 0;
  for (size_t n; (n = ReadChain(chain, buffer.data(), buffer.size())) > 0;)
    count += std::count(buffer.begin(), buffer.begin() + static_cast<long>(n), '\r');
  return count;
}

bool CrowdFolder(const std::string& folder, int64_t count) {
  for (int64_t i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/%s%06lld.dat", kCrowdPrefix, static_cast<long long>(i));
    // O_EXCL makes a name that already exists an error instead of reusing the file.
    int fd = open((folder + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
  }
  return true;
}

std::vector<std::string> ListOutputs(const std::string& folder, const std::string& linkName) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Both ends must match: SMALL001.DOC is an input, while SMALL001.TXT stays in the list as an
    // output.
    const bool batchInput = name.starts_with(kBatchStem) && name.ends_with(kBatchInputEnd);
    if (name != linkName && !name.starts_with(kCrowdPrefix) && !batchInput)
      files.push_back(entry.path().string());
  }
  // Directory order is unspecified, and callers match entries by index.
  std::sort(files.begin(), files.end());
  return files;
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    syncfs(fd);
    close(fd);
  }
}

void RemoveOutputs(const std::string& folder, const std::string& linkName) {
  // The list is complete before the first removal, so no directory is changed while being
  // iterated.
  for (const std::string& file : ListOutputs(folder, linkName)) fs::remove_all(file);
  SyncFolder(folder);
}

bool PrepareFolder(std::string& folder, bool& madeHere) {
  madeHere = folder.empty();
  if (!madeHere) return fs::is_directory(folder);
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/segmit-bench.XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) return false;
  folder = pattern;
  return true;
}

void CleanFolder(const std::string& folder, bool madeHere) {
  std::error_code ignored;
  if (madeHere) {
    fs::remove_all(folder, ignored);
    return;
  }
  // A folder that was given stays, but everything in it goes, whoever put it there.
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    fs::remove_all(entry.path(), ignored);
}

}  // namespace bench
