// --ports: the GPIO chips the gpio backend reaches, a block each with the PORT that takes the
// chip and what stands in its way (the node's rights, lines other programs hold).
#pragma once

#include <string>

#include "platform/host/user_identity.hpp"

namespace platform {

// The blocks of the chips under <root>/dev, one each, added to `text`; the first usable chip's
// PORT goes to `recommended` if that is still empty. Returns the number of chips found.
int describe_gpio_chips(const std::string& root, const host::UserIdentity& user, std::string& text,
                        std::string& recommended);

}  // namespace platform
