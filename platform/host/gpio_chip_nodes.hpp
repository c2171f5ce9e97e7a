// The GPIO character devices of the machine, as /dev lists them below `root`.
#pragma once

#include <string>
#include <vector>

namespace platform::host {

// The GPIO chip nodes under <root>/dev, as paths without the root ("/dev/gpiochip0"), by N.
std::vector<std::string> gpio_chip_nodes(const std::string& root);

}  // namespace platform::host
