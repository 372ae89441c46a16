// Replays a fuzz target's committed seeds as an ordinary test, in builds that
// have no libFuzzer (GCC, the sanitizer builds, Windows): every seed and
// every fixed finding runs through the target's own checks, which abort on a
// fault. Usage: replay_TARGET SEEDS_DIR...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
#ifdef FUZZ_HAS_INITIALIZE
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
#endif

namespace {

// In name order, so a failing seed is found at the same place every run.
std::vector<std::filesystem::path> SeedsIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

bool ReadSeed(const std::filesystem::path& seed, std::string& bytes) {
  std::ifstream in(seed, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef FUZZ_HAS_INITIALIZE
  LLVMFuzzerInitialize(&argc, &argv);
#endif
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const std::filesystem::path& seed : SeedsIn(argv[i])) {
      std::string bytes;
      if (!ReadSeed(seed, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", seed.string().c_str());
        return 1;
      }
      std::fprintf(stderr, "%s\n", seed.filename().string().c_str());
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  // A folder that lost its seeds must not pass as a replay.
  if (replayed == 0) {
    std::fprintf(stderr, "no seeds found\n");
    return 1;
  }
  std::printf("%zu seeds replayed\n", replayed);
  return 0;
}
