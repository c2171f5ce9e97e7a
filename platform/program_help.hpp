// The --help text of a program: its usage lines, what it does, every option with the port
// backends and the circuits from their tables, and its keys.
#pragma once

#include <string>

#include "platform/program_info.hpp"

namespace platform {

std::string help_text(const ProgramInfo& info);

}  // namespace platform
