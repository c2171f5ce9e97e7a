// Building the texts that tests expect on the screen.
#pragma once

#include <string>

namespace testsupport {

// `piece` (a UTF-8 character or string) `count` times over.
inline std::string repeated(const char* piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += piece;
  return out;
}

}  // namespace testsupport
