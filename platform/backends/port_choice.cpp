/*
 * Turns a PORT text into a choice of backend and opens that backend, both by way of one table.
 * parse_port_choice splits off the name, finds its entry and lets the entry's parser fill in base,
 * path and map; open_port later calls the same entry's opener. Each opener hands back the port
 * together with the base address and BIOS words the programs are to see. Parsers only check the
 * text's form, so whether a device exists shows when it is opened.
 */
#include "platform/backends/port_choice.hpp"
#include "platform/backends/port_backends.hpp"

#include <array>
#include <utility>

#include "platform/backends/firmata/firmata_port.hpp"
#include "platform/backends/firmata/firmata_route.hpp"
#include "platform/backends/gpio/gpio_chips_route.hpp"
#include "platform/backends/gpio/gpio_port.hpp"
#include "platform/backends/ppdev/ppdev_port.hpp"
#include "platform/backends/ppdev/ppdev_route.hpp"
#include "platform/backends/raw/raw_port.hpp"
#include "platform/backends/raw/raw_route.hpp"
#include "platform/host/legacy_ports.hpp"
#include "platform/os/number.hpp"
#include "platform/os/quoted.hpp"
#include "simbench/circuit_file.hpp"
#include "simbench/sim_bench.hpp"

namespace platform {

namespace {

constexpr uint16_t kMaxRawBase = 0xFFFD;  // base+2, the control register, must stay a port
// Stands in when the base address of a ppdev port cannot be found.
constexpr uint16_t kDefaultLpt = 0x378;
constexpr const char* kDefaultRawFile = "/dev/port";

// The N of /dev/parportN, to find that port's base address.
std::optional<int> parport_index(const std::string& path) {
  // Only the last part of the path counts: /dev/parport1 gives 1, while a differently named path
  // such as /dev/printer gives nullopt and open_ppdev falls back to kDefaultLpt.
  std::string_view name(path);
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  constexpr std::string_view kPrefix = "parport";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  const auto index = parse_number_in(name.substr(kPrefix.size()), 0, 255);
  if (!index) return std::nullopt;
  return static_cast<int>(*index);
}

// The BIOS words a real machine with this port as LPT1 would hold.
BiosPorts host_bios(uint16_t lpt1) {
  BiosPorts ports;
  ports.lpt1 = lpt1;
  // LPT2 becomes the first other port the host lists; with no second port it keeps its default.
  for (uint16_t base : host::parallel_port_bases("")) {
    if (base != lpt1) {
      ports.lpt2 = base;
      break;
    }
  }
  ports.com = host::serial_port_bases("");
  return ports;
}

// Only the bare name is accepted. `sim:` has an argument, though an empty one, and is refused.
bool parse_sim(std::optional<std::string_view> argument, PortChoice&) {
  return !argument;
}

// A typical bench PC: one printer port, two serial ports; the port the bus maps is LPT1.
BiosPorts bench_pc_bios() {
  BiosPorts bios;
  bios.lpt1 = SimBench::kBase;
  bios.lpt2 = 0;
  // The usual addresses of COM1 and COM2; the two zeros stand for serial ports that are absent.
  bios.com = {0x3F8, 0x2F8, 0, 0};
  bios.keyboard_flags = 0;
  return bios;
}

// Builds the bench with the built-in circuit, replaces that by the design from the circuit file if
// one is given, and plants the faults last. A design that cannot be loaded ends the opening with
// the loader's error.
bool open_sim(const PortChoice&, const PortOpening& opening, OpenedPort& out, std::string& error) {
  auto bench = std::make_unique<SimBench>(opening.sim.circuit, opening.now_ms);
  if (!opening.sim.circuit_file.empty()) {
    auto netlist = load_circuit_file(opening.sim.circuit_file, opening.sim.top, error);
    if (!netlist) return false;
    // What the bench makes of the design that the design may not mean, a line each.
    for (const std::string& warning : netlist->warnings)
      out.warning.append(out.warning.empty() ? "" : "\n").append(warning);
    bench->plug_in(std::move(netlist));
  }
  bench->plant(opening.sim.faults);
  out.backend = std::move(bench);
  out.base = SimBench::kBase;
  out.bios = bench_pc_bios();
  return true;
}

// Only the first colon separates, so the file name may hold further ones. `378` gives base 0x378
// on /dev/port, `378:ports.img` the same base in that file, and `378:` is refused for its empty
// file name.
bool parse_raw(std::optional<std::string_view> argument, PortChoice& choice) {
  if (!argument) return false;
  std::string_view base_text = *argument;
  std::string_view file = kDefaultRawFile;
  if (auto colon = argument->find(':'); colon != std::string_view::npos) {
    base_text = argument->substr(0, colon);
    file = argument->substr(colon + 1);
  }
  // Base 16 needs no prefix. The upper limit keeps all three registers, base to base+2, within 16
  // bits.
  const auto base = parse_number_in(base_text, 1, kMaxRawBase, 16);
  if (file.empty() || !base) return false;
  choice.base = static_cast<uint16_t>(*base);
  choice.path = std::string(file);
  return true;
}

// The base does double duty: it is where RawPort reaches the registers and also what the programs
// are told as LPT1.
bool open_raw(const PortChoice& choice, const PortOpening&, OpenedPort& out, std::string& error) {
  RawPortOptions options;
  options.any_base = choice.any_base;
  auto port = RawPort::open(choice.base, choice.path, options, error);
  if (!port) return false;
  out.backend = std::move(port);
  out.base = choice.base;
  out.bios = host_bios(choice.base);
  return true;
}

// The argument is the device path as a whole, colons included, as this backend takes no map.
bool parse_ppdev(std::optional<std::string_view> argument, PortChoice& choice) {
  if (!argument || argument->empty()) return false;
  choice.path = std::string(*argument);
  return true;
}

// The device is reached by its path alone. The base is looked up afterwards, just for the address
// and BIOS words shown to the programs, so not finding it is no failure.
bool open_ppdev(const PortChoice& choice, const PortOpening&, OpenedPort& out, std::string& error) {
  auto port = PpdevPort::open(choice.path, error);
  if (!port) return false;
  out.backend = std::move(port);
  std::optional<uint16_t> base;
  if (auto index = parport_index(choice.path)) base = host::parallel_port_base(*index, "");
  // Covers both gaps: a path without a parport number and a number whose base the host does not
  // give.
  out.base = base.value_or(kDefaultLpt);
  out.bios = host_bios(out.base);
  // Set on every successful open, because it describes the driver and not a fault of this device.
  out.warning = choice.path +
                ": ppdev liefert beim Lesen des Steuerregisters nur die zuletzt geschriebenen "
                "Bits, nicht die Leitungen – das Vorzeichen an Pin 14 ist nicht zu sehen";
  return true;
}

// gpio's CHIP or firmata's DEVICE, then MAP after the first colon.
bool parse_device_and_map(std::optional<std::string_view> argument, PortChoice& choice) {
  if (!argument) return false;
  // Without a colon, find gives npos and substr takes the whole argument as the device.
  // `gpiochip0:pi` splits into path `gpiochip0` and map `pi`; a further colon would belong to the
  // map.
  const std::size_t colon = argument->find(':');
  const std::string_view device = argument->substr(0, colon);
  if (device.empty()) return false;
  choice.path = std::string(device);
  if (colon != std::string_view::npos) {
    choice.map = std::string(argument->substr(colon + 1));
    // A colon with nothing behind it is refused, so an empty map can only mean that none was
    // given, which GpioPort::open takes as the default map.
    if (choice.map.empty()) return false;
  }
  return true;
}

bool open_gpio(const PortChoice& choice, const PortOpening& opening, OpenedPort& out,
               std::string& error) {
  // The consumer name is passed on so that the kernel shows who holds the lines; another program
  // refused with EBUSY can then name this one.
  auto port = GpioPort::open(choice.path, choice.map, opening.consumer, error);
  if (!port) return false;
  out.backend = std::move(port);
  // The programs see the lines as a bench PC's LPT1, as on the simulated bench.
  out.base = SimBench::kBase;
  // There is no real I/O address behind GPIO lines, so the simulated bench's base and BIOS words
  // are used as they are.
  out.bios = bench_pc_bios();
  return true;
}

bool open_firmata(const PortChoice& choice, const PortOpening&, OpenedPort& out,
                  std::string& error) {
  // BoardLimits is passed with its defaults, and opening.consumer is not used here.
  auto port = firmata::open_firmata_port(choice.path, choice.map, firmata::BoardLimits{}, error);
  if (!port) return false;
  out.backend = std::move(port);
  // The board's pins are a bench PC's LPT1 to the programs, as the GPIO lines are.
  out.base = SimBench::kBase;
  out.bios = bench_pc_bios();
  return true;
}

// The order matters: the first entry is what default_backend returns, and the refusals list the
// forms in this sequence. The array's size is deduced, so a new entry needs no count changed.
// Names must be unique, as parse_port_choice settles on the first match. A nullptr in doctor or
// devices means the backend has nothing of that kind, so callers have to test before calling.
constexpr std::array kBackends{
    PortBackendEntry{.name = "sim",
                     .form = "sim",
                     .help = "die simulierte Bank (Vorgabe)",
                     .note = nullptr,
                     .simulated = true,
                     .any_base = false,
                     .port_file = false,
                     .parse = parse_sim,
                     .open = open_sim,
                     .doctor = nullptr,
                     .devices = nullptr},
    PortBackendEntry{.name = "ppdev",
                     .form = "ppdev:/dev/parportN",
                     .help = "über den ppdev-Treiber (Gruppe lp); liest die\n"
                             "Steuerleitungen nicht zurück: das Vorzeichen an\n"
                             "Pin 14 ist dort nicht zu sehen",
                     .note = nullptr,
                     .simulated = false,
                     .any_base = false,
                     .port_file = false,
                     .parse = parse_ppdev,
                     .open = open_ppdev,
                     .doctor = ppdev_route,
                     .devices = nullptr},
    PortBackendEntry{.name = "raw",
                     .form = "raw:BASIS[:DATEI]",
                     .help = "die Register direkt über /dev/port (root oder\n"
                             "CAP_SYS_RAWIO); BASIS hexadezimal, z. B. raw:378;\n"
                             "DATEI statt /dev/port: eine gewöhnliche Datei von\n"
                             "genau 64 KiB als Portbereich (truncate -s 64K)",
                     .note = "BASIS hexadezimal 1..FFFD, z. B. raw:378",
                     .simulated = false,
                     .any_base = true,
                     .port_file = true,
                     .parse = parse_raw,
                     .open = open_raw,
                     .doctor = raw_route,
                     .devices = nullptr},
    PortBackendEntry{.name = "gpio",
                     .form = "gpio:CHIP[:BELEGUNG]",
                     .help = "17 GPIO-Leitungen (libgpiod) als Port; CHIP:\n"
                             "/dev/gpiochipN, Name oder Bezeichnung;\n"
                             "BELEGUNG: pi (Leiste des Raspberry Pi) oder\n"
                             "eine Datei mit Zeilen PIN LEITUNG; ohne:\n"
                             "Pin N auf Leitung N-1",
                     .note = nullptr,
                     .simulated = false,
                     .any_base = false,
                     .port_file = false,
                     .parse = parse_device_and_map,
                     .open = open_gpio,
                     // The chips are no parallel ports: --ports lists them on their own.
                     .doctor = nullptr,
                     .devices = describe_gpio_chips},
    PortBackendEntry{.name = "firmata",
                     .form = "firmata:GERÄT[:BELEGUNG]",
                     .help = "ein Arduino Uno oder Nano mit\n"
                             "StandardFirmata über USB; GERÄT:\n"
                             "/dev/ttyACM0, /dev/ttyUSB0 oder ein Name\n"
                             "aus /dev/serial/by-id; BELEGUNG: eine\n"
                             "Datei mit Zeilen PIN LEITUNG, LEITUNG die\n"
                             "Firmata-Pinnummer; ohne: uno (Daten D2-D9,\n"
                             "Steuerung D10-D13, Status A0-A4)",
                     .note = nullptr,
                     .simulated = false,
                     .any_base = false,
                     .port_file = false,
                     .parse = parse_device_and_map,
                     .open = open_firmata,
                     // The boards are no parallel ports: --ports lists them on their own.
                     .doctor = nullptr,
                     .devices = firmata::describe_serial_boards},
};

// "sim, ppdev:/dev/parportN und raw:BASIS[:DATEI] (...)", as the refusals list the forms.
std::string listed_forms() {
  std::string text;
  for (std::size_t i = 0; i < kBackends.size(); ++i) {
    // The last form is joined with " und ", the ones between with a comma. With i = 4 of five
    // entries, i + 1 equals the size and the word is used.
    if (i > 0) text += i + 1 == kBackends.size() ? " und " : ", ";
    text += kBackends[i].form;
    if (kBackends[i].note != nullptr) text.append(" (").append(kBackends[i].note).append(")");
  }
  return text;
}

}  // namespace

// The table has static storage, so the span and pointers to its entries stay valid for the whole
// run.
std::span<const PortBackendEntry> port_backends() {
  return kBackends;
}

const PortBackendEntry& default_backend() {
  return kBackends.front();
}

bool PortChoice::simulated() const {
  return entry().simulated;
}

// `raw:378` gives the name `raw` and the argument `378`; `sim` gives a name and nullopt. The
// parsers rely on that difference between no argument and an empty one.
bool parse_port_choice(std::string_view text, PortChoice& choice, std::string& error) {
  const auto colon = text.find(':');
  const std::string_view name = text.substr(0, colon);
  std::optional<std::string_view> argument;
  if (colon != std::string_view::npos) argument = text.substr(colon + 1);
  for (const PortBackendEntry& entry : kBackends) {
    if (name != entry.name) continue;
    // The entry's parser works on a fresh choice, so a refused text leaves the caller's untouched.
    // On success the caller's is replaced whole, so a setting the parsers do not fill, such as
    // any_base, has to be made after this call.
    PortChoice parsed;
    parsed.backend = &entry;
    // The name matched but its argument did not. No other entry can match, so this ends in the
    // same refusal as an unknown name.
    if (!entry.parse(argument, parsed)) break;
    choice = std::move(parsed);
    return true;
  }
  error = "ungültige Portangabe " + in_quotes(text) + ": erlaubt sind " + listed_forms();
  return false;
}

bool open_port(const PortChoice& choice, const PortOpening& opening, OpenedPort& out,
               std::string& error) {
  // The opener fills a local, and `out` changes only on success. Moving it over also drops
  // whatever port `out` held before.
  OpenedPort opened;
  if (!choice.entry().open(choice, opening, opened, error)) return false;
  out = std::move(opened);
  return true;
}

}  // namespace platform
