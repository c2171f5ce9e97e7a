#include "platform/json/bounded_json.hpp"

namespace platform {

nlohmann::json parse_bounded_json(std::string_view text) {
  // The depth the parser reports at an opening bracket counts the brackets open around it; the
  // exception stops the parse there, and what was built so far is let go.
  const nlohmann::json::parser_callback_t bounded =
      [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth) throw JsonTooDeep{};
        return true;
      };
  return nlohmann::json::parse(text, bounded);
}

}  // namespace platform
