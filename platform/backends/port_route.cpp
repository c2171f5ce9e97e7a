/*
 * Writes one route into the listing; since only an empty recommendation is filled, the order of
 * calls decides which usable route is advised.
 */
#include "platform/backends/port_route.hpp"

namespace platform {

void append_route(const PortRoute& route, std::string& text, std::string& recommended) {
  if (route.usable()) {
    text += "  erreichbar mit --port " + route.port + "\n";
    if (recommended.empty()) recommended = route.port;
    return;
  }
  text += "  --port " + route.port + " geht nicht:\n";
  for (const std::string& obstacle : route.obstacles)
    text += "    " + obstacle + "\n";
}

}  // namespace platform
