// The copy stage: the parts written one after the other under a status line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/files.h"

namespace splitter {

// "Current line -       of FILE, with 100 total"; the gap before "of" widens
// when the counter could not fit it.
std::string MakeStatusLine(const std::string& fileName, int32_t totalLines);

// The copy stage: status display, the parts on channel 2 one after the
// other, "Finished!". The input is read under typedName and shown as
// fileName, and must still be the file counted, as long. Returns when
// done; the caller ends the program.
void CopyParts(const std::string& fileName, const std::string& typedName,
               const std::vector<std::string>& partNames, int32_t totalLines,
               const common::FileIdentity& counted);

}  // namespace splitter
