// What the command line asks of the terminal: the colours and the 40-column letters.
#pragma once

#include <optional>

#include "platform/terminal/wide_text.hpp"

namespace platform {

struct TerminalOptions {
  // Draw with the terminal's own 16 colours, as its theme paints them, instead of the PC's
  // palette from the 256-colour table.
  bool own_palette = false;
  // The form of a 40-column cell's letters; unset: by the terminal's type.
  std::optional<WideText> wide_text;
};

}  // namespace platform
