/*
 * Judges the files a run left in its folder: first how many there are and what they are called,
 * then their bytes against the reference folder. CheckOurOutputs picks one routine by the job's
 * check, and each returns at the first problem it finds. They pair files by position, which works
 * because ListOutputs returns them sorted.
 */
#include "bench/check_outputs.h"

#include <filesystem>
#include <vector>

#include "bench/files.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// Pads to three digits: 7 gives BIG.007 and 16 gives BIG.016. The size test keeps the unsigned
// subtraction from wrapping for longer numbers.
std::string PartName(int64_t part) {
  std::string digits = std::to_string(part);
  return "BIG." + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// Our parts against the reference split's pieces: part i equals piece i,
// and the last part equals all the pieces left (its remainder may span
// several of them).
std::string CheckParts(const Job& job, const std::string& ours, const std::string& reference) {
  std::vector<std::string> parts = ListOutputs(ours, job.linkName);
  std::vector<std::string> pieces = ListOutputs(reference, job.linkName);
  if (static_cast<int64_t>(parts.size()) != job.parts)
    return "wrote " + std::to_string(parts.size()) + " files, not " + std::to_string(job.parts);
  // From here on pieces[i] exists for every part, and the range taken for the last part is never
  // empty.
  if (pieces.size() < parts.size()) return "the reference split made too few pieces";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (fs::path(parts[i]).filename() != PartName(static_cast<int64_t>(i) + 1))
      return "unexpected part name " + fs::path(parts[i]).filename().string();
    std::vector<std::string> expected{pieces[i]};
    // With 16 parts and 18 pieces, part 16 is compared with pieces 16, 17 and 18 read as one
    // stream.
    if (i + 1 == parts.size()) expected.assign(pieces.begin() + static_cast<long>(i), pieces.end());
    if (!SameBytes({parts[i]}, expected)) return PartName(static_cast<int64_t>(i) + 1) + " differs";
  }
  return "";
}

// An extra file fails the job as surely as a missing one. The count is tested first, so outputs[0]
// exists when its name is read.
std::string CheckFold(const Job& job, const std::string& ours, const std::string& reference) {
  std::vector<std::string> outputs = ListOutputs(ours, job.linkName);
  if (outputs.size() != 1 || fs::path(outputs[0]).filename() != kFoldOutput)
    return std::string("did not write exactly ") + kFoldOutput;
  if (!SameBytes(outputs, {reference + "/" + kTrOutput})) return "output differs from tr's";
  return "";
}

// Each input of the batch folded into STEM.TXT, as tr folds the input.
std::string CheckBatch(const Job& job, const std::string& ours, const std::string& reference) {
  std::vector<std::string> outputs = ListOutputs(ours, job.linkName);
  if (outputs.size() != job.batch.size())
    return "wrote " + std::to_string(outputs.size()) + " files for " +
           std::to_string(job.batch.size()) + " inputs";
  // Output i is matched to stem i, so job.batch has to be in the sorted order of the output names.
  for (size_t i = 0; i < outputs.size(); ++i) {
    const std::string name = job.batch[i] + ".TXT";
    if (fs::path(outputs[i]).filename() != name) return "did not write " + name;
    // One tr output serves the whole batch, so this passes only when all the inputs fold to the
    // same bytes.
    if (!SameBytes({outputs[i]}, {reference + "/" + kTrOutput})) return name + " differs from tr's";
  }
  return "";
}

}  // namespace

std::string CheckOurOutputs(const Job& job, const std::string& ours, const std::string& reference) {
  switch (job.check) {
    case Check::kParts:
      return CheckParts(job, ours, reference);
    case Check::kFold:
      return CheckFold(job, ours, reference);
    case Check::kBatchFold:
      return CheckBatch(job, ours, reference);
    case Check::kNothingWritten:
      // Files are counted, not bytes: even an empty output file fails here.
      return ListOutputs(ours, job.linkName).empty() ? "" : "wrote files for an empty input";
  }
  return "";
}

}  // namespace bench
