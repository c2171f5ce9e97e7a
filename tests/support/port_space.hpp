// Port spaces for tests of the raw backend, reached as the programs reach one: by a file name.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/backends/raw/raw_port.hpp"

namespace testsupport {

// A port space that reads as zeros and refuses every write: a memory file of the port
// space's size, sealed against writing, named /proc/self/fd/N by its descriptor N. A stand-in
// whose port fails as soon as a program sends. Returns the descriptor, or -1.
inline int write_refusing_port_space() {
  const int fd = ::memfd_create("port space", MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  if (::ftruncate(fd, platform::RawPort::kPortSpaceSize) != 0 ||
      ::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace testsupport
