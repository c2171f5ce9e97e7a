#include "platform/backends/firmata/firmata_port.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/firmata/firmata_map.hpp"
#include "platform/backends/firmata/serial_line.hpp"
#include "platform/backends/port_backends.hpp"
#include "platform/port/connector.hpp"
#include "tests/backends/firmata_peer.hpp"

namespace platform::firmata {
namespace {

// Short limits: a peer on a pty answers at once, and the refusals of a silent one need not
// take the real seconds.
constexpr BoardLimits kTestLimits{.answer_ms = 300, .read_ms = 200};

std::unique_ptr<PortBackend> open_on(FirmataPeer& peer, std::string& error,
                                     const std::string& map = "") {
  return open_firmata_port(peer.path(), map, kTestLimits, error);
}

// The Firmata pin of DB-25 pin N on the Uno map.
int board_pin(int pin) {
  return uno_map()[pin - 1];
}

// Pins 1..17 as the board shows them: H or L driven, Z an input with the pull-up on, ? else.
std::string wires(FirmataPeer& peer) {
  std::string text;
  for (int pin = 1; pin <= kMapPins; ++pin) {
    const int p = board_pin(pin);
    if (peer.mode(p) == FirmataPeer::Mode::output) {
      text += peer.level(p) ? 'H' : 'L';
    } else {
      text += peer.pulled_up(p) ? 'Z' : '?';
    }
  }
  return text;
}

std::string hex_bytes(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    char cell[4];
    std::snprintf(cell, sizeof cell, "%02X", b);
    text.append(text.empty() ? "" : " ").append(cell);
  }
  return text;
}

// What the board took from `mark` on, without the reports the read before switched off after
// its barrier: they may reach the board only after that read returned.
std::vector<uint8_t> taken_since(FirmataPeer& peer, std::size_t mark) {
  std::vector<uint8_t> bytes = peer.received_since(mark);
  std::size_t start = 0;
  while (start + 1 < bytes.size() && (bytes[start] & 0xF0) == kReportDigital &&
         bytes[start + 1] == 0)
    start += 2;
  return {bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end()};
}

// What the board took from the mark on, up to the next read's request (a report switched on):
// a read's barrier makes sure every byte written before it has reached the board.
std::string written_since(FirmataPeer& peer, PortBackend& port, std::size_t mark) {
  port.read(Reg::status);
  std::vector<uint8_t> bytes = taken_since(peer, mark);
  std::size_t end = 0;
  while (end < bytes.size() && (bytes[end] & 0xF0) != kReportDigital)
    ++end;
  bytes.resize(end);
  return hex_bytes(bytes);
}

TEST(FirmataPort, StartsWithThePowerOnLatchesAndThePullUpsOn) {
  FirmataPeer peer;
  std::string error;
  auto port = open_on(peer, error);
  ASSERT_NE(port, nullptr) << error;
  EXPECT_EQ(wires(peer), "ZLLLLLLLLZZZZZZZZ");
  for (int pin : {1, 10, 11, 12, 13, 14, 15, 16, 17})
    EXPECT_EQ(peer.mode(board_pin(pin)), FirmataPeer::Mode::pullup) << pin;
}

struct Write {
  Reg reg;
  uint8_t value;
};

struct WriteCase {
  const char* name;
  std::vector<Write> writes;
  const char* wires;  // pins 1..17
  const char* bytes;  // what the writes sent
};

TEST(FirmataPort, WritesSendOnlyWhatChanges) {
  const WriteCase cases[] = {
      {"data A5: a port message for each port it touches",
       {{Reg::data, 0xA5}},
       "ZHLHLLHLHZZZZZZZZ",
       "90 14 01 91 7E 01"},
      {"the same data again: nothing",
       {{Reg::data, 0xA5}, {Reg::data, 0xA5}},
       "ZHLHLLHLHZZZZZZZZ",
       "90 14 01 91 7E 01"},
      {"data 01: port 0 alone", {{Reg::data, 0x01}}, "ZHLLLLLLLZZZZZZZZ", "90 04 00"},
      {"control 05: pin 1 sunk through INPUT, never driven high",
       {{Reg::control, 0x05}},
       "LLLLLLLLLZZZZZZZZ",
       "F4 0A 00 F4 0A 01"},
      {"control 04 again: nothing", {{Reg::control, 0x04}}, "ZLLLLLLLLZZZZZZZZ", ""},
      {"control 00 and back: pin 16 sunk, released as PULLUP",
       {{Reg::control, 0x00}, {Reg::control, 0x04}},
       "ZLLLLLLLLZZZZZZZZ",
       "F4 0C 00 F4 0C 01 F4 0C 0B"},
      {"bit 5 turns the data pins to PULLUP inputs",
       {{Reg::data, 0xFF}, {Reg::control, 0x24}},
       "ZZZZZZZZZZZZZZZZZ",
       "90 7C 01 91 7F 01 F4 02 0B F4 03 0B F4 04 0B F4 05 0B F4 06 0B F4 07 0B F4 08 0B F4 09 "
       "0B"},
      {"data latched while input, driven when bit 5 clears",
       {{Reg::control, 0x24}, {Reg::data, 0x12}, {Reg::control, 0x05}},
       "LLHLLHLLLZZZZZZZZ",
       nullptr},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    FirmataPeer peer;
    std::string error;
    auto port = open_on(peer, error);
    ASSERT_NE(port, nullptr) << error;
    const std::size_t mark = peer.received();
    for (const Write& w : c.writes)
      port->write(w.reg, w.value);
    const std::string sent = written_since(peer, *port, mark);
    if (c.bytes != nullptr) {
      EXPECT_EQ(sent, c.bytes);
    }
    EXPECT_EQ(wires(peer), c.wires);
  }
}

struct ReadCase {
  const char* name;
  std::vector<Write> writes;
  std::vector<std::pair<int, bool>> played;  // DB-25 pin, level
  Reg reg;
  uint8_t value;
  const char* request;  // the read's bytes: the reports, the barrier, the reports off
};

TEST(FirmataPort, ReadsTheLevelsAsTheSimulatedBenchDoesOnOneBarrier) {
  const char* status_request = "D1 01 D2 01 F9 D1 00 D2 00";
  const char* port1_request = "D1 01 F9 D1 00";
  const ReadCase cases[] = {
      {"status, every input high: Busy inverted", {}, {}, Reg::status, 0x7F, status_request},
      {"status, every input low",
       {},
       {{10, false}, {11, false}, {12, false}, {13, false}, {15, false}},
       Reg::status,
       0x87,
       status_request},
      {"status, pin 11 alone high",
       {},
       {{10, false}, {12, false}, {13, false}, {15, false}},
       Reg::status,
       0x07,
       status_request},
      {"control, every line released and high", {}, {}, Reg::control, 0x04, port1_request},
      {"control, the circuit sinks pin 14", {}, {{14, false}}, Reg::control, 0x06, port1_request},
      {"control, pin 1 sunk by the port reads low",
       {{Reg::control, 0x05}},
       {},
       Reg::control,
       0x05,
       port1_request},
      {"data driven: the latch, nothing sent", {{Reg::data, 0x3C}}, {}, Reg::data, 0x3C, ""},
      {"data as input: the levels",
       {{Reg::control, 0x24}},
       {{2, false}, {4, false}, {7, false}, {9, false}},
       Reg::data,
       0x5A,
       "D0 01 D1 01 F9 D0 00 D1 00"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    FirmataPeer peer;
    std::string error;
    auto port = open_on(peer, error);
    ASSERT_NE(port, nullptr) << error;
    for (const Write& w : c.writes)
      port->write(w.reg, w.value);
    for (auto [pin, level] : c.played)
      peer.play(board_pin(pin), level);
    port->read(Reg::status);  // every write before has reached the board
    const std::size_t mark = peer.received();
    EXPECT_EQ(port->read(c.reg), c.value);
    EXPECT_EQ(hex_bytes(taken_since(peer, mark)), c.request);
  }
}

// A 16-bit read of the status register takes the control register with it on one barrier:
// the ports of both are asked at once.
TEST(FirmataPort, AWordOfStatusAndControlIsOneBarrier) {
  FirmataPeer peer;
  std::string error;
  auto port = open_on(peer, error);
  ASSERT_NE(port, nullptr) << error;
  peer.play(board_pin(14), false);
  port->read(Reg::status);
  const std::size_t mark = peer.received();
  EXPECT_EQ(port->read_word(Reg::status), 0x067F);
  EXPECT_EQ(hex_bytes(taken_since(peer, mark)), "D1 01 D2 01 F9 D1 00 D2 00");
}

// Reports of earlier changes still on the line when a report is asked for: the first port
// message after the request is such a stale one, the last before the barrier's answer the
// level now.
TEST(FirmataPort, ABarrierReadPassesOverReportsOfEarlierChanges) {
  const int ack = board_pin(10);  // A0: port 1, bit 6
  FirmataPeer raw;
  raw.play(ack, false);
  raw.queue_stale(1, 0xFF);
  {
    // The firmware's reset left every pin an output; an input's bit is what it reports.
    int err = 0;
    auto line = SerialLine::open(raw.path(), err);
    ASSERT_NE(line, nullptr) << err;
    Bytes ask;
    append_pin_mode(ask, ack, PinMode::pullup);
    append_report_digital(ask, 1, true);
    append_version_query(ask);
    ASSERT_EQ(line->write_all(ask, 1000), 0);
    Parser parser;
    std::vector<Message> messages;
    std::vector<uint8_t> bytes;
    while (messages.empty() || !std::holds_alternative<Version>(messages.back())) {
      bytes.clear();
      ASSERT_EQ(line->read_some(1000, bytes), 0);
      ASSERT_FALSE(bytes.empty()) << "no answer";
      parser.feed(bytes, messages);
    }
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(std::get<DigitalPort>(messages[0]).bits & 0x40, 0x40) << "the naive read";
    EXPECT_EQ(std::get<DigitalPort>(messages[1]).bits & 0x40, 0) << "the level now";
  }

  FirmataPeer peer;
  std::string error;
  auto port = open_on(peer, error);
  ASSERT_NE(port, nullptr) << error;
  peer.play(ack, false);
  peer.queue_stale(1, 0xFF);
  peer.queue_stale(2, 0xFF);
  peer.queue_stale(1, 0xFF);
  EXPECT_EQ(port->read(Reg::status), 0x3F);  // /Ack low, all else high
  EXPECT_EQ(port->read(Reg::status), 0x3F);
}

// A Firmata 2.4 board offers no PULLUP: an input is an INPUT with 1 written to it.
TEST(FirmataPort, WithoutPullUpModeAnInputGetsItsPullUpFromAOne) {
  FirmataPeer peer({.pullup = false});
  std::string error;
  auto port = open_on(peer, error);
  ASSERT_NE(port, nullptr) << error;
  EXPECT_EQ(wires(peer), "ZLLLLLLLLZZZZZZZZ");
  EXPECT_EQ(peer.mode(board_pin(10)), FirmataPeer::Mode::input);
  port->write(Reg::control, 0x00);  // pin 16 sunk
  port->write(Reg::control, 0x04);  // and released again
  port->write(Reg::control, 0x24);  // the data pins to input
  EXPECT_EQ(port->read(Reg::data), 0xFF);
  EXPECT_EQ(wires(peer), "ZZZZZZZZZZZZZZZZZ");
  EXPECT_EQ(port->read(Reg::control), 0x04);  // bits 4-7 read 0
}

struct Refusal {
  const char* name;
  PeerBoard board;
  std::string map_text;  // a map file with this text, or none
  std::string error;     // after the device's path
};

TEST(FirmataPort, StartsThatCannotBeHadSayWhyInOneLine) {
  const std::string upload =
      "StandardFirmata aufspielen: Arduino-IDE, Datei > Beispiele > Firmata > StandardFirmata";
  const std::string named = " (StandardFirmata.ino 2.5): ";
  const Refusal cases[] = {
      {"no answer", {.answers = false}, "", ": keine Firmata-Antwort in 300 ms – " + upload},
      {"too few pins",
       {.pins = 10},
       "",
       named + "Pin 1 liegt auf Firmata-Pin 10, das Board hat nur 10 Pins – ein Uno oder Nano "
               "nehmen, oder eine Belegung angeben: --port firmata:GERÄT:DATEI"},
      {"a pin that is no digital input and output",
       {.no_io_pin = 13},
       "",
       named + "Pin 17 liegt auf Firmata-Pin 13, der kein digitaler Ein- und Ausgang ist – ein Uno "
               "oder Nano nehmen, oder eine Belegung angeben: --port firmata:GERÄT:DATEI"},
      {"a firmware that does not report on request",
       {.reports = false},
       "",
       ": die Firmware meldet Port 0 nicht auf Anfrage – " + upload},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    FirmataPeer peer(c.board);
    std::string error;
    EXPECT_EQ(open_on(peer, error), nullptr);
    EXPECT_EQ(error, peer.path() + c.error);
  }
}

TEST(FirmataPort, RefusesADeviceThatIsNoneOrNotOneOwn) {
  const std::string hint = "--ports zeigt die seriellen USB-Geräte";
  FirmataPeer peer;
  std::string error;
  auto first = open_on(peer, error);
  ASSERT_NE(first, nullptr) << error;
  struct Case {
    std::string device, error;
  } cases[] = {
      {"/nonexistent/ttyACM9",
       "/nonexistent/ttyACM9: Datei oder Verzeichnis nicht gefunden – kein solches Gerät: das "
       "Arduino anstecken; " +
           hint},
      {"/dev/null",
       "/dev/null: kein serielles Gerät – /dev/ttyACMN, /dev/ttyUSBN oder einen Namen aus "
       "/dev/serial/by-id angeben; " +
           hint},
      {peer.path(), peer.path() +
                        ": belegt – ein anderes Programm hat das Gerät offen, dieses beenden; ein "
                        "eben angestecktes /dev/ttyACM* hält ModemManager einige Sekunden lang, "
                        "dann kurz warten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    EXPECT_EQ(open_firmata_port(c.device, "", kTestLimits, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
}

// A device only root may open, tried as nobody.
TEST(FirmataPort, NamesTheGroupToJoinWhenTheDeviceIsDenied) {
  FirmataPeer peer;
  ASSERT_EQ(::chmod(peer.path().c_str(), 0600), 0);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_fds[0]);
    if (::geteuid() == 0) {
      const gid_t nobody = 65534;
      if (::setgroups(1, &nobody) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
    } else if (::chmod(peer.path().c_str(), 0) != 0) {
      _exit(4);
    }
    std::string error;
    const bool opened = open_firmata_port(peer.path(), "", kTestLimits, error) != nullptr;
    ssize_t written = ::write(pipe_fds[1], error.data(), error.size());
    _exit(opened || written != static_cast<ssize_t>(error.size()) ? 1 : 0);
  }
  ::close(pipe_fds[1]);
  std::string error;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    error.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(error, peer.path() +
                       ": Keine Berechtigung – Gruppe dialout – sudo usermod -aG dialout $USER, "
                       "dann neu anmelden");
}

TEST(FirmataPort, RefusesABadMapBeforeTheDevice) {
  const std::string dir = ::testing::TempDir() + "firmata_map_XXXXXX";
  std::string folder = dir;
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string map = folder + "/short.map";
  std::ofstream(map) << "1 10\n";
  std::string error;
  EXPECT_EQ(open_firmata_port("/nonexistent/ttyACM9", map, kTestLimits, error), nullptr);
  EXPECT_EQ(error,
            "firmata-Belegung " + map + ": Pin 2 fehlt – jeden Pin 1..17 genau einmal belegen");
  EXPECT_EQ(open_firmata_port("/nonexistent/ttyACM9", folder + "/none.map", kTestLimits, error),
            nullptr);
  EXPECT_EQ(error, "firmata-Belegung " + folder +
                       "/none.map: Datei oder Verzeichnis nicht gefunden – eine Datei mit einer "
                       "Zeile PIN LEITUNG je Pin 1..17 angeben (LEITUNG die Firmata-Pinnummer), "
                       "oder uno für die Pins eines Uno oder Nano");
  std::filesystem::remove_all(folder);
}

// A board that stops answering, or is pulled, ends the program as a lost port does.
TEST(FirmataPort, ABoardThatStopsAnsweringIsALostPort) {
  const std::string cable = " – USB-Kabel prüfen (--ports zeigt die seriellen Geräte)";
  {
    FirmataPeer peer;
    std::string error;
    auto port = open_on(peer, error);
    ASSERT_NE(port, nullptr) << error;
    peer.mute();
    try {
      port->read(Reg::status);
      ADD_FAILURE() << "no failure";
    } catch (const PortFailure& failure) {
      EXPECT_EQ(std::string(failure.what()),
                peer.path() + ": das Board antwortet nicht mehr (keine Antwort in 200 ms)" + cable);
    }
  }
  {
    FirmataPeer peer;
    std::string error;
    auto port = open_on(peer, error);
    ASSERT_NE(port, nullptr) << error;
    peer.hang_up();
    try {
      port->read(Reg::control);
      ADD_FAILURE() << "no failure";
    } catch (const PortFailure& failure) {
      EXPECT_EQ(
          std::string(failure.what()).rfind(peer.path() + ": das Board antwortet nicht mehr (", 0),
          0u)
          << failure.what();
    }
  }
}

// Through the table, as --port and TAVRIN_PORT name it; the programs see a bench PC's LPT1.
TEST(FirmataPort, OpensThroughThePortTable) {
  FirmataPeer peer;
  PortChoice choice;
  std::string error;
  ASSERT_TRUE(parse_port_choice("firmata:" + peer.path(), choice, error)) << error;
  EXPECT_EQ(choice.entry().name, std::string_view("firmata"));
  OpenedPort opened;
  const SimOptions sim;
  ASSERT_TRUE(open_port(choice, PortOpening{sim, nullptr, "backends_tests"}, opened, error))
      << error;
  EXPECT_EQ(opened.base, 0x378);
  EXPECT_EQ(opened.backend->read(Reg::status), 0x7F);
}

}  // namespace
}  // namespace platform::firmata
