// --fault @FILE: the faults of an exercise read from a file that a teacher hands out, so that
// they stand neither in the shell's history nor in the process list.
#pragma once

#include <string>
#include <vector>

namespace platform {

// One fault as written in the file, and the line it stands on.
struct FaultLine {
  int number;
  std::string text;
};

// The faults of `path`: one a line, blanks around it and `#` comments dropped, empty lines
// skipped. False, with `error` one German line naming the file, when it cannot be read or is
// larger than an exercise can be.
bool read_fault_file(const std::string& path, std::vector<FaultLine>& faults, std::string& error);

}  // namespace platform
