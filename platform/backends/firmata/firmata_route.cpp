/*
 * Walks the USB serial devices under a root, keeps those whose vendor and product ids match a
 * small table, and writes a German text block for each. The same table lookup decides whether a
 * device is listed and what it is called. Access is judged from the device node's existence and
 * rights alone, and what stands in the way goes into the route that closes the block. Text and
 * recommendation belong to the caller and are added to, not cleared.
 */
#include "platform/backends/firmata/firmata_route.hpp"

#include <cstdint>

#include "platform/backends/firmata/serial_access_fix.hpp"
#include "platform/backends/port_route.hpp"
#include "platform/console/visible_text.hpp"
#include "platform/host/host_files.hpp"
#include "platform/host/usb_serial_devices.hpp"
#include "platform/os/number.hpp"

namespace platform::firmata {

namespace {

// The USB ids of the boards that run StandardFirmata: Arduino's own, and the converters of
// the clones. A product of 0 stands for any of the vendor's.
struct BoardKind {
  uint16_t vendor;
  uint16_t product;
  const char* kind;
};
constexpr BoardKind kBoardKinds[] = {
    {0x2341, 0, "Arduino"},
    {0x2A03, 0, "Arduino"},
    {0x1A86, 0x7523, "CH340, ein Nachbau"},
    {0x0403, 0x6001, "FTDI"},
};

std::string ids_text(uint16_t vendor, uint16_t product) {
  return hex(vendor, 4, HexLetters::lower) + ":" + hex(product, 4, HexLetters::lower);
}

}  // namespace

const char* serial_board_kind(uint16_t vendor, uint16_t product) {
  // A product of 0 in the table matches on the vendor alone: 2341:0043 gives "Arduino", while
  // 1a86:5523 gives nullptr because that vendor is listed with 7523 only.
  for (const BoardKind& k : kBoardKinds)
    if (k.vendor == vendor && (k.product == 0 || k.product == product)) return k.kind;
  return nullptr;
}

int describe_serial_boards(const std::string& root, const host::UserIdentity& user,
                           std::string& text, std::string& recommended) {
  int boards = 0;
  for (const host::UsbSerialDevice& device : host::usb_serial_devices(root)) {
    // Both ids are optional and are dereferenced below, so a device lacking either is passed over
    // and not counted.
    if (!device.vendor || !device.product) continue;
    const char* kind = serial_board_kind(*device.vendor, *device.product);
    if (kind == nullptr) continue;
    ++boards;
    const std::string path = "/dev/" + device.name;
    text += "USB-Seriell " + device.name + " (" + ids_text(*device.vendor, *device.product) + ", " +
            kind + ")";
    // The name is the device's own: shown, never sent to the terminal as it came.
    if (!device.product_name.empty()) text += ": " + visible_text(device.product_name);
    text +=
        "\n  nicht geöffnet, das setzt ein Uno zurück: ob StandardFirmata läuft, zeigt der "
        "Start\n";
    PortRoute route{"firmata:" + path, {}};
    // The PORT carries the plain path, the lookup the one below `root`. Existence is tested before
    // rights, so a missing node gets its own advice.
    const host::Node node = host::node(root + path);
    if (!node.exists) {
      route.obstacles.push_back(path +
                                " fehlt – sudo udevadm trigger, oder das Board neu "
                                "anstecken");
    } else if (!host::can_read_write(node, user)) {
      route.obstacles.push_back("kein Zugriff auf " + path + ": " +
                                serial_access_fix(root, path, user));
    }
    append_route(route, text, recommended);
  }
  return boards;
}

}  // namespace platform::firmata
