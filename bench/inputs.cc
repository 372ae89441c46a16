#include "bench/inputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string_view>

#include "bench/files.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// 68.7 bytes a line with its CR LF, so 10 M lines make the 687 MB file.
constexpr double kLineBytes = 68.7;

// A long run of words to cut lines from.
std::string MakeWordText(std::mt19937& random) {
  static const char* const kWords[] = {"alpha", "beta",  "gamma",   "delta", "x",
                                       "lorem", "ipsum", "segment", "of",    "text"};
  std::string text;
  while (text.size() < (1 << 16)) {
    text += kWords[random() % 10];
    text += ' ';
  }
  return text;
}

// Exactly `lines` lines of words, about `bytes` bytes with CR LF ends, and
// the same lines with LF ends only (the count-only input). Each width is
// drawn around what the rest of the file still needs, so the size comes
// out right without a fixed line length.
bool WriteTextFiles(const Input& crlf, const Input& lfOnly) {
  std::mt19937 random(42);
  const std::string words = MakeWordText(random);
  FILE* outCrlf = std::fopen(crlf.path.c_str(), "wb");
  FILE* outLf = std::fopen(lfOnly.path.c_str(), "wb");
  bool ok = outCrlf != nullptr && outLf != nullptr;
  std::string chunkCrlf, chunkLf;
  int64_t left = crlf.bytes;
  for (int64_t line = 0; ok && line < crlf.lines; ++line) {
    int64_t average = std::max<int64_t>(left / (crlf.lines - line) - 2, 0);
    size_t width = random() % static_cast<size_t>(2 * average + 1);
    size_t from = random() % (words.size() - width);
    chunkCrlf.append(words, from, width).append("\r\n");
    chunkLf.append(words, from, width).append("\n");
    left -= static_cast<int64_t>(width) + 2;
    if (chunkCrlf.size() >= (1 << 20) || line + 1 == crlf.lines) {
      ok = std::fwrite(chunkCrlf.data(), 1, chunkCrlf.size(), outCrlf) == chunkCrlf.size() &&
           std::fwrite(chunkLf.data(), 1, chunkLf.size(), outLf) == chunkLf.size();
      chunkCrlf.clear();
      chunkLf.clear();
    }
  }
  if (outCrlf != nullptr && std::fclose(outCrlf) != 0) ok = false;
  if (outLf != nullptr && std::fclose(outLf) != 0) ok = false;
  return ok;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// left + middle + right, built by appending (GCC 12 warns falsely about
// a literal + std::string under -O3).
std::string Join3(const char* left, const std::string& middle, const char* right) {
  std::string line(left);
  line += middle;
  line += right;
  return line;
}

// One line of a typical DOS document: frames of single and double lines,
// shaded bars, accented words, or plain prose.
std::string MakeDocumentLine(std::mt19937& random) {
  static const char* const kWords[] = {"menu",
                                       "caf\x82",
                                       "na\x8Fve",
                                       "\x9A"
                                       "ber",
                                       "r\x82sum\x82",
                                       "total",
                                       "price",
                                       "\x9C"
                                       "12",
                                       "se\xA4or",
                                       "line",
                                       "Stra\xE1"
                                       "e",
                                       "\xE0=\xE3r"};
  const int width = 10 + static_cast<int>(random() % 60);
  std::string words;
  while (static_cast<int>(words.size()) < width) {
    words += kWords[random() % (sizeof kWords / sizeof kWords[0])];
    words += ' ';
  }
  switch (random() % 8) {
    case 0:
      return Join3("\xC9", Repeat("\xCD", width), "\xBB");
    case 1:
      return Join3("\xBA ", words, "\xBA");
    case 2:
      return Join3("\xC8", Repeat("\xCD", width), "\xBC");
    case 3:
      return Join3("\xDA\xC4\xC4\xC2", Repeat("\xC4", width), "\xBF");
    case 4:
      return Join3("\xB3 ", words + "\xB3 " + Repeat("\xB0\xB1\xB2\xDB", width / 4), "\xDC\xDF");
    case 5:
      return "";
    default:
      return Join3("The quick brown fox jumps over the lazy dog, ", words, "and text.");
  }
}

// At least `bytes` bytes of code page 437 CR LF lines (no NUL, no 1Ah);
// sets the exact size and counts the bytes of 80h and above.
bool WriteFoldFile(Input& input, int64_t& highBytes) {
  std::mt19937 random(437);
  std::vector<std::string> pool;
  for (int i = 0; i < 4096; ++i) pool.push_back(MakeDocumentLine(random) + "\r\n");
  FILE* out = std::fopen(input.path.c_str(), "wb");
  if (out == nullptr) return false;
  int64_t written = 0;
  bool ok = true;
  std::string chunk;
  while (ok && written < input.bytes) {
    chunk.clear();
    const size_t most = static_cast<size_t>(std::min<int64_t>(1 << 20, input.bytes - written));
    while (chunk.size() < most) chunk += pool[random() % pool.size()];
    ok = std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size();
    for (char c : chunk) highBytes += static_cast<uint8_t>(c) >= 0x80;
    written += static_cast<int64_t>(chunk.size());
  }
  input.bytes = written;
  return std::fclose(out) == 0 && ok;
}

// Line counts are multiples of 16, so split's n/2 and n/16 pieces match
// segmit's parts exactly.
int64_t LinesFor(int64_t bytes) {
  int64_t lines = static_cast<int64_t>(static_cast<double>(bytes) / kLineBytes / 16 + 0.5) * 16;
  return std::max<int64_t>(lines, 16);
}

// The same bytes written 4 KiB at a time, as a pipe or a small-buffer tool
// writes them: the page cache may then hold the file in small pages.
bool CopyInSmallWrites(const Input& from, Input& to) {
  to = {from.path + ".4k", from.bytes, from.lines, from.nominal};
  int in = open(from.path.c_str(), O_RDONLY | O_CLOEXEC);
  int out = open(to.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = in >= 0 && out >= 0;
  static char block[4096];
  for (ssize_t n; ok && (n = read(in, block, sizeof block)) > 0;)
    ok = WriteAll(out, std::string_view(block, static_cast<size_t>(n)));
  if (in >= 0) close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  return ok;
}

}  // namespace

Sizes ChooseSizes(bool quick) {
  if (quick) return {{10'000'000, 50'000'000}, {10'000'000, 50'000'000}, 5, 5};
  // The machine may be shared: a second or so of someone else's disk
  // traffic hits a run now and then, so the medians need a few rounds.
  return {{10'000'000, 100'000'000, 687'000'000}, {10'000'000, 100'000'000, 250'000'000}, 7, 11};
}

bool GenerateInputs(const std::string& folder, const Sizes& sizes, Inputs& inputs) {
  for (int64_t bytes : sizes.text) {
    std::string stem = folder + "/text" + std::to_string(bytes);
    Input crlf{stem + ".crlf", bytes, LinesFor(bytes), bytes};
    Input lf{stem + ".lf", 0, crlf.lines, bytes};
    if (!WriteTextFiles(crlf, lf)) return false;
    crlf.bytes = static_cast<int64_t>(fs::file_size(crlf.path));
    lf.bytes = static_cast<int64_t>(fs::file_size(lf.path));
    inputs.text.push_back(crlf);
    inputs.lfOnly.push_back(lf);
    std::fprintf(stderr, "  text %lld bytes, %lld lines (and an LF-only copy)\n",
                 static_cast<long long>(crlf.bytes), static_cast<long long>(crlf.lines));
  }
  if (!CopyInSmallWrites(inputs.lfOnly.back(), inputs.smallWrites)) return false;
  for (int64_t bytes : sizes.fold) {
    Input input{folder + "/fold" + std::to_string(bytes) + ".doc", bytes, 0, bytes};
    int64_t high = 0;
    if (!WriteFoldFile(input, high)) return false;
    inputs.fold.push_back(input);
    std::fprintf(stderr, "  code page 437 %lld bytes, %.0f%% of them 80h or above\n",
                 static_cast<long long>(input.bytes),
                 100.0 * static_cast<double>(high) / static_cast<double>(input.bytes));
  }
  // A document of a few KB, as most a user converts by the hundred are.
  inputs.small = {folder + "/small.doc", 4000, 0, 4000};
  int64_t high = 0;
  if (!WriteFoldFile(inputs.small, high)) return false;
  SyncFolder(folder);
  return true;
}

}  // namespace bench
