/*
 * Compares the bytes that the append functions write, and the messages Parser draws from a byte
 * stream, with literal expectations. Whole message lists are compared, so a surplus message fails
 * as surely as a missing one. Each parsing case goes through fresh parsers in different cuttings,
 * because a message may arrive in pieces. kPins serves both as a parsing result and as the subject
 * of the last test.
 */
#include "platform/backends/firmata/firmata_protocol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::firmata {
namespace {

// Data bytes carry 7 bits, so a port's eight levels travel as bits 0 to 6 and then bit 7: 0xFF
// becomes 0x7F, 0x01, and 0x80 becomes 0x00, 0x01. The port number fills the low half of the
// command byte, so 15 gives 0x9F.
TEST(FirmataProtocol, EncodesTheMessagesToTheBoard) {
  struct Case {
    const char* name;
    void (*append)(Bytes&);
    Bytes bytes;
  } cases[] = {
      {"port 1, all 8 bits", [](Bytes& b) { append_digital_port(b, 1, 0xFF); }, {0x91, 0x7F, 0x01}},
      {"port 0, bit 2", [](Bytes& b) { append_digital_port(b, 0, 0x04); }, {0x90, 0x04, 0x00}},
      {"port 15", [](Bytes& b) { append_digital_port(b, 15, 0x80); }, {0x9F, 0x00, 0x01}},
      {"pin 13 PULLUP",
       [](Bytes& b) { append_pin_mode(b, 13, PinMode::pullup); },
       {0xF4, 13, 0x0B}},
      {"pin 2 OUTPUT", [](Bytes& b) { append_pin_mode(b, 2, PinMode::output); }, {0xF4, 2, 0x01}},
      {"report port 2 on", [](Bytes& b) { append_report_digital(b, 2, true); }, {0xD2, 0x01}},
      {"report port 2 off", [](Bytes& b) { append_report_digital(b, 2, false); }, {0xD2, 0x00}},
      {"version", append_version_query, {0xF9}},
      {"firmware", append_firmware_query, {0xF0, 0x79, 0xF7}},
      {"capabilities", append_capability_query, {0xF0, 0x6B, 0xF7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The byte already in the buffer must survive, so that several messages can be gathered in one
    // buffer.
    Bytes out = {0x42};
    c.append(out);
    Bytes expected = {0x42};
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(out, expected);
  }
}

// "Ab" as the firmware sends a name: each character in two 7-bit bytes.
const Bytes kFirmware = {0xF0, 0x79, 2, 5, 'A', 0, 'b', 0, 0xF7};
// Pin 0 offers nothing, pin 1 INPUT and OUTPUT, pin 2 INPUT, PULLUP and ANALOG of 10 bits.
const Bytes kCapabilities = {0xF0, 0x6C, 0x7F, 0, 1, 1, 1, 0x7F, 0, 1, 0x0B, 1, 2, 10, 0x7F, 0xF7};
// What kCapabilities decodes to: per pin a list of mode and resolution pairs. A 0x7F closes each
// pin, so the one that comes first gives pin 0 an empty list but keeps its place.
const Capabilities kPins{{{}, {{{0, 1}, {1, 1}}}, {{{0, 1}, {0x0B, 1}, {2, 10}}}}};

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

struct ParseCase {
  const char* name;
  Bytes bytes;
  std::vector<Message> messages;
};

// A command byte inside an unfinished message drops that message and starts its own. In the
// cut-off capability pair, mode 1 meets 0x7F before its resolution, so only the pair 0, 1 is kept.
TEST(FirmataProtocol, ParsesTheBoardsMessagesHoweverTheBytesArrive) {
  Bytes long_sysex = {0xF0, 0x71};
  long_sysex.insert(long_sysex.end(), Parser::kMaxSysex + 10, 'x');
  long_sysex.push_back(0xF7);
  const ParseCase cases[] = {
      {"a port message", {0x91, 0x7E, 0x01}, {DigitalPort{1, 0xFE}}},
      {"the version", {0xF9, 2, 5}, {Version{2, 5}}},
      {"the firmware's name", kFirmware, {Firmware{2, 5, "Ab"}}},
      {"the capabilities", kCapabilities, {kPins}},
      {"analog values and strings are passed over",
       joined({{0xE0, 0x12, 0x03}, {0xF0, 0x71, 'h', 0, 0xF7}, {0x92, 0x05, 0x00}}),
       {DigitalPort{2, 0x05}}},
      {"data bytes without a command", {0x12, 0x34, 0xF9, 2, 5, 0x55}, {Version{2, 5}}},
      {"a message cut off by the next command", {0x91, 0x7E, 0xF9, 2, 4}, {Version{2, 4}}},
      {"a sysex cut off by a command",
       joined({{0xF0, 0x79, 2}, {0x90, 1, 0}}),
       {DigitalPort{0, 1}}},
      {"a stray end of sysex", {0xF7, 0x90, 0x03, 0x00}, {DigitalPort{0, 3}}},
      {"a sysex too long is dropped whole", joined({long_sysex, {0xF9, 2, 5}}), {Version{2, 5}}},
      {"an empty sysex", {0xF0, 0xF7, 0xF9, 2, 5}, {Version{2, 5}}},
      {"a capability pair cut off",
       {0xF0, 0x6C, 0, 1, 1, 0x7F, 0xF7},
       {Capabilities{{{{{0, 1}}}}}}},
      {"stale reports, then the barrier's answer",
       joined({{0x91, 0x7F, 0x01}, {0x91, 0x3F, 0x00}, {0xF9, 2, 5}}),
       {DigitalPort{1, 0xFF}, DigitalPort{1, 0x3F}, Version{2, 5}}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All at once, byte by byte, and in two pieces at every place: the same messages.
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      // Each split needs a new parser, because a parser carries an unfinished message from one
      // feed to the next. Both feeds add to the same list.
      Parser parser;
      std::vector<Message> messages;
      parser.feed(std::span(c.bytes).first(split), messages);
      parser.feed(std::span(c.bytes).subspan(split), messages);
      EXPECT_EQ(messages, c.messages) << "split at " << split;
      // Cases of more than 64 bytes are fed whole, at split 0, and then only byte by byte.
      if (c.bytes.size() > 64) break;
    }
    Parser parser;
    std::vector<Message> messages;
    for (uint8_t b : c.bytes)
      parser.feed(std::span(&b, 1), messages);
    EXPECT_EQ(messages, c.messages) << "byte by byte";
  }
}

TEST(FirmataProtocol, ACapabilityTellsTheModesAPinOffers) {
  EXPECT_FALSE(kPins.pins[0].offers(PinMode::input));
  EXPECT_TRUE(kPins.pins[1].offers(PinMode::output));
  EXPECT_FALSE(kPins.pins[1].offers(PinMode::pullup));
  EXPECT_TRUE(kPins.pins[2].offers(PinMode::pullup));
  EXPECT_FALSE(kPins.pins[2].offers(PinMode::output));
}

}  // namespace
}  // namespace platform::firmata
