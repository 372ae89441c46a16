#include "platform/screen.h"
#include "common/text.h"
#include "converter/fold.h"
#include "fold_ranges.h"
