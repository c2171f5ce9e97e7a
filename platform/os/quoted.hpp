// A name from the command line or from a file, as the messages show it: between single quotes,
// its control characters visible.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/visible_text.hpp"

namespace platform {

inline std::string in_quotes(std::string_view text) {
  std::string out = "'";
  out.append(visible_text(text)).append("'");
  return out;
}

}  // namespace platform
