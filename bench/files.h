// The benchmark's file work: whole writes, byte comparisons that stream (a
// 687 MB pair never sits in memory), and the folders the runs write into.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// Writes all of `bytes`; false on an error.
bool WriteAll(int fd, std::string_view bytes);

// True when the files of `a`, read one after the other, hold the same bytes
// as those of `b`.
bool SameBytes(const std::vector<std::string>& a, const std::vector<std::string>& b);

// True when the files read one after the other are the first bytes of `whole`.
bool IsPrefixOf(const std::vector<std::string>& files, const std::string& whole);

int64_t CountCarriageReturnsIn(const std::string& file);

// How the files that crowd a folder begin (cr000001.dat, ...): in 8 + 3
// form and lower case, so that each is one the programs must compare
// ignoring case. No program's output begins so.
constexpr const char* kCrowdPrefix = "cr";

// Fills the folder with `count` empty files of crowding names; false on an
// error.
bool CrowdFolder(const std::string& folder, int64_t count);

// How a batch's inputs are named: SMALL001.DOC, SMALL002.DOC, ...; each
// program's output for one takes the same stem.
constexpr const char* kBatchStem = "SMALL";
constexpr const char* kBatchInputEnd = ".DOC";

// Every file a run wrote into its folder (all but the input `linkName`, a
// batch's inputs and the crowding files), sorted by name.
std::vector<std::string> ListOutputs(const std::string& folder, const std::string& linkName);

// Writes back the folder's file system, so pages still waiting to be
// written back do not slow the next run.
void SyncFolder(const std::string& folder);

void RemoveOutputs(const std::string& folder, const std::string& linkName);

// The folder for the generated files: the one given, which must exist, or a
// new one under $TMPDIR or /tmp when `folder` is empty (`madeHere` then).
bool PrepareFolder(std::string& folder, bool& madeHere);

// Empties the folder, or removes it when it was made here.
void CleanFolder(const std::string& folder, bool madeHere);

}  // namespace bench
