// --ports: the USB serial devices the firmata backend may reach (an Arduino, a CH340 or FTDI
// clone), a block each with the PORT that takes it and what stands in its way. They are not
// opened: opening resets an Uno, so whether StandardFirmata runs on one shows at the start.
#pragma once

#include <string>

#include "platform/host/user_identity.hpp"

namespace platform::firmata {

// The blocks of the boards under <root>, one each, added to `text`; the first reachable one's
// PORT goes to `recommended` if that is still empty. Returns the number of boards found.
int describe_serial_boards(const std::string& root, const host::UserIdentity& user,
                           std::string& text, std::string& recommended);

// What a USB serial device with these ids is, for --ports: "Arduino", or nullptr for a kind
// the firmata backend does not offer.
const char* serial_board_kind(uint16_t vendor, uint16_t product);

}  // namespace platform::firmata
