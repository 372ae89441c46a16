// The benchmark's generated inputs: CR LF text of words, the same lines with
// LF ends only, that copy written 4 KiB at a time, and code page 437
// documents, in size tiers, and one short document, the same bytes on every
// run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Input {
  std::string path;
  int64_t bytes = 0;
  int64_t lines = 0;
  int64_t nominal = 0;  // the size tier it stands for (an LF-only copy shares its source's)
};

struct Sizes {
  std::vector<int64_t> text;  // bytes of the CR LF text files
  std::vector<int64_t> fold;  // bytes of the code page 437 files
  int rounds = 0;             // for the largest files
  int smallRounds = 0;        // for files of 10 MB and less
};

struct Inputs {
  std::vector<Input> text;    // CR LF, one a size tier, smallest first
  std::vector<Input> lfOnly;  // the same lines with LF ends
  Input smallWrites;          // the largest LF-only file, written 4 KiB at a time
  std::vector<Input> fold;    // code page 437, one a size tier, smallest first
  Input small;                // a short code page 437 document, for the batch
};

Sizes ChooseSizes(bool quick);

// Writes every input into `folder`, telling each on standard error; false
// when a file cannot be written.
bool GenerateInputs(const std::string& folder, const Sizes& sizes, Inputs& inputs);

}  // namespace bench
