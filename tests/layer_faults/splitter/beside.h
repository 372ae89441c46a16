#include "common/text.h"
#include "converter/fold.h"
