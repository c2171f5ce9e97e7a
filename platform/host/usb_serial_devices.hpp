// The USB serial devices of the machine (an Arduino's ttyACM, a CH340's or FTDI's ttyUSB), as
// sysfs lists them below `root`, with the USB ids of the device each belongs to. Nothing is
// opened: opening resets an Uno.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

struct UsbSerialDevice {
  std::string name;  // ttyACM0
  std::optional<uint16_t> vendor;
  std::optional<uint16_t> product;
  std::string product_name;  // what the device calls itself ("Arduino Uno"), or empty
};

// The ttyACM* and ttyUSB* devices of <root>/sys/class/tty, ACM first, each by its number; the
// ids from the first folder up from the tty's device that has idVendor and idProduct.
std::vector<UsbSerialDevice> usb_serial_devices(const std::string& root);

}  // namespace platform::host
