#include "platform/screen.h"
#include "common/files.h"
