#include "common/files.h"
#include "platform/testing.h"
