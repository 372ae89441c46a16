// The report check of run_program.h, the same for every host.
#include <string>

#include "tests/run_program.h"

bool EndsWithReport(const std::string& output, const std::string& reportStart,
                    std::string* before) {
  // The tail is nine characters of location plus CR LF, so with a 30-character start anything
  // under 41 bytes fails here, before the subtraction below could wrap.
  const size_t tail = reportStart.size() + 11;  // XXXX:XXXX CR LF
  if (output.size() < tail) return false;
  const size_t at = output.size() - tail;
  if (output.compare(at, reportStart.size(), reportStart) != 0) return false;
  const std::string location = output.substr(at + reportStart.size());
  for (size_t i = 0; i < 9; ++i) {
    const char c = location[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    // Index 4 must be the colon and the rest uppercase hex: 0017:0001 passes, 001a:0001 does not.
    if (i == 4 ? c != ':' : !hex) return false;
  }
  if (location.compare(9, 2, "\r\n") != 0) return false;
  if (before != nullptr) *before = output.substr(0, at);
  return true;
}
