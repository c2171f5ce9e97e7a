// The real readers the tests hand files to, run through the shell: whether a command is
// installed, and what a command line prints on standard output, with its exit status.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

inline bool installed(const std::string& command) {
  return std::system(("command -v " + command + " >/dev/null 2>&1").c_str()) == 0;
}

// Standard output only: a caller that wants standard error too adds " 2>&1". `status` is
// pclose's, or -1 when the shell could not be started.
inline std::string command_output(const std::string& command_line, int& status) {
  std::string text;
  std::FILE* pipe = popen(command_line.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return text;
  }
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, n);
  status = pclose(pipe);
  return text;
}

}  // namespace testsupport
