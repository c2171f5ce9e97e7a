#include "platform/host/usb_serial_devices.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/host/host_files.hpp"

namespace platform::host {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefixes[] = {"ttyACM", "ttyUSB"};

std::optional<uint16_t> usb_id(const fs::path& file) {
  const auto id = first_number(file.string(), 16);
  if (!id || *id > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(*id);
}

// The tty's device link leads to the USB interface (cdc_acm) or the converter's port below it
// (ch341, ftdi_sio); the USB device with the ids is a folder or two further up.
void read_ids(const std::string& root, UsbSerialDevice& device) {
  std::error_code ec;
  fs::path dir = fs::canonical(root + "/sys/class/tty/" + device.name + "/device", ec);
  if (ec) return;
  const fs::path top = fs::weakly_canonical(root + "/sys", ec);
  for (; !ec && dir != top && dir.has_relative_path(); dir = dir.parent_path()) {
    if (!present((dir / "idVendor").string())) continue;
    device.vendor = usb_id(dir / "idVendor");
    device.product = usb_id(dir / "idProduct");
    if (auto name = read_text((dir / "product").string())) device.product_name = trim(*name);
    return;
  }
}

}  // namespace

std::vector<UsbSerialDevice> usb_serial_devices(const std::string& root) {
  std::vector<UsbSerialDevice> devices;
  for (const char* prefix : kPrefixes) {
    std::vector<std::pair<int, std::string>> found;
    for (const std::string& name : entries(root + "/sys/class/tty"))
      if (auto index = numbered(name, prefix)) found.emplace_back(*index, name);
    std::sort(found.begin(), found.end());
    for (auto& [index, name] : found) {
      UsbSerialDevice device;
      device.name = std::move(name);
      read_ids(root, device);
      devices.push_back(std::move(device));
    }
  }
  return devices;
}

}  // namespace platform::host
