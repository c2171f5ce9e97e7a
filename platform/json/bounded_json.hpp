// JSON from a file the user names, read no deeper than any netlist or report goes: text of
// nothing but brackets is refused as the parser meets it, before it builds a tree that would
// take gigabytes.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace platform {

// Far deeper than Yosys's netlists (seven levels) or a check's report (five) go.
inline constexpr int kMaxJsonDepth = 64;

// Thrown where arrays and objects stand nested deeper than kMaxJsonDepth.
struct JsonTooDeep {};

// `text` parsed. Throws nlohmann::json::parse_error for text that is no JSON, as
// nlohmann::json::parse does, and JsonTooDeep.
nlohmann::json parse_bounded_json(std::string_view text);

}  // namespace platform
