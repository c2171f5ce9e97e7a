/*
 * Builds the --ports listing by appending to one text: first the parallel ports found below `root`
 * with their routes, then the devices the backends list themselves, then USB printers, what was
 * searched, and a verdict. The recommendation travels beside the text by reference from route to
 * route and ends up deciding both the closing advice and the return value. Because parallel ports
 * come before the backends' own devices, a usable parallel port is the first to fill it.
 */
#include "platform/backends/port_doctor.hpp"

#include "platform/backends/port_backends.hpp"
#include "platform/host/gpio_chip_nodes.hpp"
#include "platform/host/host_files.hpp"
#include "platform/host/usb_serial_devices.hpp"
#include "platform/os/number.hpp"

namespace platform {

namespace {

// Leaves the line end to the caller, unlike describe_pci_card. Base 0 means the port has no I/O
// address, so the ECP address is then not mentioned either.
std::string describe_header(const host::HostPort& port) {
  std::string line = "Parallelport ";
  line += port.name.empty() ? "ohne Kerneltreiber" : port.name;
  line += ": ";
  if (port.base == 0) {
    line += "ohne I/O-Adresse (USB-Adapter)";
  } else {
    line += "Basis 0x" + hex(port.base);
    if (port.ecp_base != 0) line += " (ECP 0x" + hex(port.ecp_base) + ")";
  }
  if (!port.modes.empty()) line += ", Modi " + port.modes;
  return line;
}

// Vendor and device are written as four lower-case hex digits each, the form lspci -n shows, so
// the card can be looked up there.
std::string describe_pci_card(const host::PciCard& card) {
  return "  PCI-Karte " + card.slot + " (" + hex(card.vendor, 4, HexLetters::lower) + ":" +
         hex(card.device, 4, HexLetters::lower) + "), " +
         (card.driver.empty() ? "kein Treiber gebunden" : "Treiber " + card.driver) + "\n";
}

// "a, b" or `none`.
std::string listed(const std::vector<std::string>& found, const char* none) {
  if (found.empty()) return none;
  std::string text;
  for (const std::string& item : found)
    text.append(text.empty() ? "" : ", ").append(item);
  return text;
}

// Every kind of port the listing looked for, where, and what it found of each, so that a
// machine with none says so of each kind rather than of parallel ports alone.
std::string searched_lines(const std::vector<host::HostPort>& ports, const std::string& root,
                           const std::vector<std::string>& printers) {
  // A port without a kernel driver has no name but was still found, so it gets a placeholder
  // instead of dropping out of the list.
  std::vector<std::string> parports;
  for (const host::HostPort& port : ports)
    parports.push_back(port.name.empty() ? "einer ohne Kerneltreiber" : port.name);
  std::vector<std::string> chips;
  // Keeps what follows the last slash: /dev/gpiochip0 becomes gpiochip0. A name without a slash
  // stays whole, since npos + 1 wraps to 0.
  for (const std::string& chip : host::gpio_chip_nodes(root))
    chips.push_back(chip.substr(chip.rfind('/') + 1));
  std::string text = "Gesucht:\n";
  text +=
      "  Parallelports (parport, ppdev, PCI-Karten): " + listed(parports, "keiner gefunden") + "\n";
  text += "  direkter Portzugriff für raw (/dev/port): ";
  // Only existence is tested here; whether the user may open the node is not part of this line.
  text += host::node(root + "/dev/port").exists ? "vorhanden\n" : "fehlt\n";
  text += "  GPIO (/dev/gpiochip*): " + listed(chips, "kein Chip gefunden") + "\n";
  std::vector<std::string> serial;
  for (const host::UsbSerialDevice& device : host::usb_serial_devices(root))
    serial.push_back(device.name);
  text += "  USB-Seriell für firmata (/dev/ttyACM*, /dev/ttyUSB*): " +
          listed(serial, "keines gefunden") + "\n";
  text += "  USB-Drucker (/dev/usb/lp*): " + listed(printers, "keiner gefunden") + "\n";
  return text;
}

}  // namespace

std::vector<PortRoute> port_routes(const host::HostPort& port, const std::string& root,
                                   const host::UserIdentity& user) {
  std::vector<PortRoute> routes;
  for (const PortBackendEntry& backend : port_backends()) {
    // A backend without a doctor has no say on parallel ports. One whose doctor returns nothing is
    // left out too, while a blocked route is kept with its obstacles.
    if (backend.doctor == nullptr) continue;
    if (auto route = backend.doctor(port, root, user)) routes.push_back(std::move(*route));
  }
  return routes;
}

int describe_ports(const std::string& root, const host::UserIdentity& user, std::string& text) {
  text.clear();
  std::string recommended;
  const std::vector<host::HostPort> ports = host::find_parallel_ports(root);
  for (const host::HostPort& port : ports) {
    text += describe_header(port) + "\n";
    if (port.pci) text += describe_pci_card(*port.pci);
    // The routes below are still asked for, since a backend may reach a port that the kernel does
    // not list.
    if (port.name.empty()) {
      text += "  der Kernel führt den Port nicht – sudo modprobe parport_pc, dann --ports erneut\n";
    }
    for (const PortRoute& route : port_routes(port, root, user))
      append_route(route, text, recommended);
  }
  // The sum serves only to choose between the two closing messages; it does not affect the return
  // value.
  int devices = 0;
  for (const PortBackendEntry& backend : port_backends())
    if (backend.devices != nullptr) devices += backend.devices(root, user, text, recommended);
  // Printers count neither as ports nor as devices: a machine with nothing but a USB printer gets
  // the message that nothing was found, and 1.
  const std::vector<std::string> printers = host::find_usb_printers(root);
  for (const std::string& printer : printers) {
    text += "USB-Drucker " + printer + ": steuert keine Pins, spricht nur das Druckerprotokoll\n";
    text +=
        "  dafür einen echten Parallelport (PCI-/PCIe-Karte) nehmen oder einen USB-Adapter, der "
        "sich als /dev/parportN anmeldet\n";
  }
  text += searched_lines(ports, root, printers);
  if (!recommended.empty()) {
    text += "Empfohlen: --port " + recommended + "\n";
    return 0;
  }
  // Nothing is usable here. With no hardware found the advice is to load the driver; with some
  // found, the obstacles already listed above are what to clear.
  if (ports.empty() && devices == 0) {
    text +=
        "Kein Parallelport, kein GPIO-Chip und kein Arduino gefunden – sudo modprobe parport_pc lädt den Treiber für eingebaute "
        "Ports und PCI-Karten; ohne Hardware: --port sim (die simulierte Prüfbank)\n";
  } else {
    text +=
        "Kein Port ist jetzt nutzbar – die Hinweise oben beheben; ohne Hardware: --port sim (die "
        "simulierte Prüfbank)\n";
  }
  return 1;
}

}  // namespace platform
