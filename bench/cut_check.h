// The input cut short under a real run: another program truncates it to
// half while segmit or lowfold reads it, and the check looks at what the run
// leaves (error 62 on channel 1, on the screen and on standard error, and
// only the start of the right output).
#pragma once

#include <string>

#include "bench/inputs.h"

namespace bench {

// Prints one line for each program; false when one of them went wrong. A
// run that ends before the cut comes is tried again, a few times. `table`
// is tr's fold, `folder` a scratch folder.
bool PrintCutChecks(const Input& text, const Input& fold, const std::string& table,
                    const std::string& folder);

}  // namespace bench
