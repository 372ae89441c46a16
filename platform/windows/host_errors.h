// Windows error codes as the errno values of the same failures, so that the
// file services' tables give a Windows run the error numbers a Linux run
// reports. The code behind each is kept for HostErrorWords (host_files.h).
#pragma once

namespace platform {

int ErrnoFromWindows(unsigned long code);

// The errno of the calling thread's last Windows error.
int LastErrno();

}  // namespace platform
