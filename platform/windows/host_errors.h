// Windows error codes as the errno values of the same failures, so that the
// file services' tables give a Windows run the error numbers a Linux run
// reports. The code travels beside the errno, for HostErrorWords.
#pragma once

#include "platform/host_error.h"

namespace platform {

HostError HostErrorFromWindows(unsigned long code);

// The calling thread's last Windows error.
HostError LastHostError();

}  // namespace platform
