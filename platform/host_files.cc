// The seam the file services reach the host through: the real host files,
// or a test's host in their place.
#include "platform/host_files.h"

namespace platform {
namespace {

RealHostFiles realHost;
HostFiles* currentHost = &realHost;

}  // namespace

// RealHost and UseHostFiles are the tests' seams, declared in testing.h
// alone, so that no program can swap the host.
HostFiles& RealHost() {
  return realHost;
}

HostFiles& Host() {
  return *currentHost;
}

void UseHostFiles(HostFiles* host) {
  currentHost = host != nullptr ? host : &realHost;
}

}  // namespace platform
