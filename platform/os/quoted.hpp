// A name from the command line or from a file, as the messages show it: between single quotes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline std::string in_quotes(std::string_view text) {
  std::string out = "'";
  out.append(text).append("'");
  return out;
}

}  // namespace platform
