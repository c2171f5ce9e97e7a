// write_refusing_port PROGRAM [ARGS...]: runs PROGRAM with descriptor 3 a port space that
// reads as zeros and refuses every write, which --port raw:BASE:/proc/self/fd/3 reaches: a
// stand-in whose port fails as soon as the program sends.
#include <unistd.h>

#include <cstdio>

#include "tests/support/port_space.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("write_refusing_port PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  const int space = testsupport::write_refusing_port_space();
  if (space < 0 || (space != 3 && ::dup2(space, 3) != 3)) {
    std::fputs("write_refusing_port: no port space on descriptor 3\n", stderr);
    return 2;
  }
  ::execv(argv[1], argv + 1);
  std::fprintf(stderr, "write_refusing_port: cannot run %s\n", argv[1]);
  return 127;
}
