// libFuzzer target for the Firmata parser (make fuzz): whatever bytes a board sends, parsing
// gives the same messages however the bytes are split, and only messages of the board's
// bounds: a port of the 16, a name no longer than the longest sysex, as many pins as it held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/backends/firmata/firmata_protocol.hpp"

using platform::firmata::Capabilities;
using platform::firmata::DigitalPort;
using platform::firmata::Firmware;
using platform::firmata::Message;
using platform::firmata::Parser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> input(data, size);
  Parser whole;
  std::vector<Message> at_once;
  whole.feed(input, at_once);
  for (const Message& m : at_once) {
    if (const auto* port = std::get_if<DigitalPort>(&m);
        port && (port->port < 0 || port->port > 15))
      std::abort();
    if (const auto* f = std::get_if<Firmware>(&m); f && f->name.size() > Parser::kMaxSysex / 2)
      std::abort();
    if (const auto* c = std::get_if<Capabilities>(&m); c && c->pins.size() > Parser::kMaxSysex)
      std::abort();
  }
  // Split where the first byte says: the bytes may come from the line in any pieces.
  const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
  Parser pieces;
  std::vector<Message> in_pieces;
  pieces.feed(input.first(split), in_pieces);
  pieces.feed(input.subspan(split), in_pieces);
  if (in_pieces != at_once) std::abort();
  return 0;
}
