// What --ports says of one way to reach a port: the PORT that takes it and what stands in its
// way. Each backend's doctor makes its routes; the listing writes them all alike.
#pragma once

#include <string>
#include <vector>

namespace platform {

// One way to reach a port and what stands in its way, one German line per obstacle.
struct PortRoute {
  std::string port;  // ppdev:/dev/parport0, raw:378
  std::vector<std::string> obstacles;
  bool usable() const { return obstacles.empty(); }
};

// A route's lines in the --ports listing: reachable, or what stands in its way; the first
// usable route's PORT goes to `recommended` if that is still empty.
void append_route(const PortRoute& route, std::string& text, std::string& recommended);

}  // namespace platform
