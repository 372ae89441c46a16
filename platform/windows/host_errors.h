// Windows error codes as the errno values of the same failures, so that the
// file services' tables give a Windows run the error numbers a Linux run
// reports.
#pragma once

namespace platform {

int ErrnoFromWindows(unsigned long code);

// The errno of the calling thread's last Windows error.
int LastErrno();

}  // namespace platform
