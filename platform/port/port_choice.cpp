#include "platform/port/port_choice.hpp"

#include <charconv>
#include <utility>

#include "platform/port/ppdev_port.hpp"
#include "platform/port/raw_port.hpp"

namespace platform {

namespace {

constexpr uint16_t kMaxRawBase = 0xFFFD;  // base+2, the control register, must stay a port
constexpr uint16_t kDefaultLpt = 0x378;
constexpr const char* kDefaultRawFile = "/dev/port";

bool parse_hex_base(std::string_view text, uint16_t& base) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // Unsigned from_chars takes no sign, so this accepts hexadecimal digits only.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (value < 1 || value > kMaxRawBase) return false;
  base = static_cast<uint16_t>(value);
  return true;
}

// The N of /dev/parportN, to find that port's base address.
std::optional<int> parport_index(const std::string& path) {
  std::string_view name(path);
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  constexpr std::string_view kPrefix = "parport";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  unsigned index = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
  if (name.empty() || ec != std::errc() || end != name.data() + name.size() || index > 255) {
    return std::nullopt;
  }
  return static_cast<int>(index);
}

// The BIOS words a real machine with this port as LPT1 would hold.
BiosPorts host_bios(uint16_t lpt1) {
  BiosPorts ports;
  ports.lpt1 = lpt1;
  for (uint16_t base : host_parallel_bases()) {
    if (base != lpt1) {
      ports.lpt2 = base;
      break;
    }
  }
  ports.com = host_serial_bases();
  return ports;
}

}  // namespace

bool parse_port_choice(std::string_view text, PortChoice& choice, std::string& error) {
  PortChoice parsed;
  bool ok = false;
  if (text == "sim") {
    parsed.kind = PortChoice::Kind::sim;
    ok = true;
  } else if (text.starts_with("raw:")) {
    std::string_view rest = text.substr(4);
    std::string_view base_text = rest;
    std::string_view file = kDefaultRawFile;
    if (auto colon = rest.find(':'); colon != std::string_view::npos) {
      base_text = rest.substr(0, colon);
      file = rest.substr(colon + 1);
    }
    parsed.kind = PortChoice::Kind::raw;
    parsed.path = std::string(file);
    ok = !file.empty() && parse_hex_base(base_text, parsed.base);
  } else if (text.starts_with("ppdev:")) {
    parsed.kind = PortChoice::Kind::ppdev;
    parsed.path = std::string(text.substr(6));
    ok = !parsed.path.empty();
  }
  if (!ok) {
    error = "ungültige Portangabe '" + std::string(text) +
            "': erlaubt sind sim, raw:BASIS[:DATEI] (BASIS hexadezimal 1..FFFD, z. B. raw:378) "
            "und ppdev:/dev/parportN";
    return false;
  }
  choice = std::move(parsed);
  return true;
}

bool open_port(const PortChoice& choice, const SimOptions& sim, std::function<uint64_t()> now_ms,
               OpenedPort& out, std::string& error) {
  OpenedPort opened;
  switch (choice.kind) {
    case PortChoice::Kind::sim: {
      auto bench = std::make_unique<SimBench>(sim.circuit, std::move(now_ms));
      for (auto [pin, level] : sim.faults)
        bench->hold_pin(pin, level);
      for (auto [p, q] : sim.swaps)
        bench->swap_pins(p, q);
      opened.sim = bench.get();
      opened.backend = std::move(bench);
      opened.base = SimBench::kBase;
      // A typical bench PC: one printer port, two serial ports.
      opened.bios.lpt1 = SimBench::kBase;
      opened.bios.lpt2 = 0;
      opened.bios.com = {0x3F8, 0x2F8, 0, 0};
      opened.bios.keyboard_flags = 0;
      break;
    }
    case PortChoice::Kind::raw: {
      RawPortOptions options;
      options.any_base = choice.any_base;
      auto port = RawPort::open(choice.base, choice.path, options, error);
      if (!port) return false;
      opened.backend = std::move(port);
      opened.base = choice.base;
      opened.bios = host_bios(choice.base);
      break;
    }
    case PortChoice::Kind::ppdev: {
      auto port = PpdevPort::open(choice.path, error);
      if (!port) return false;
      opened.backend = std::move(port);
      std::optional<uint16_t> base;
      if (auto index = parport_index(choice.path)) base = host_parallel_base(*index);
      opened.base = base.value_or(kDefaultLpt);
      opened.bios = host_bios(opened.base);
      opened.warning = choice.path +
                       ": ppdev liefert beim Lesen des Steuerregisters nur die zuletzt "
                       "geschriebenen Bits, nicht die Leitungen – das Vorzeichen an Pin 14 ist "
                       "nicht zu sehen";
      break;
    }
  }
  out = std::move(opened);
  return true;
}

}  // namespace platform
