// The bench a test runs a program on: the headless console, the BIOS data area, the simulated
// port with one circuit plugged in, and a port that records every access, each port behind a
// bus of its own at the simulated bench's base. A program built on `bus` gets the circuit's
// answers; one built on `recorded_bus` has its accesses checked byte by byte.
#pragma once

#include "platform/console/console.hpp"
#include "platform/port/bios.hpp"
#include "platform/port/port_bus.hpp"
#include "simbench/sim_bench.hpp"
#include "tests/support/headless_backend.hpp"
#include "tests/support/recording_port.hpp"

namespace testsupport {

// A PC with its parallel port at the simulated bench's base and two serial ports.
inline constexpr platform::BiosPorts kPcPorts{
    platform::SimBench::kBase, 0, {0x3F8, 0x2F8, 0, 0}, 0};

// `Backend` is the headless backend or one derived from it that notes more of what it is shown.
template <typename Backend = platform::HeadlessBackend>
struct TestBench {
  // `ports`: the words of the BIOS data area, which the programs take their port base from.
  explicit TestBench(platform::Circuit circuit, const platform::BiosPorts& ports = kPcPorts)
      : bios(ports), sim(circuit, [this] { return keys.now_ms(); }) {}
  // The buses and the circuit's clock point into the bench itself.
  TestBench(const TestBench&) = delete;
  TestBench& operator=(const TestBench&) = delete;

  Backend keys;
  platform::Console con{keys};
  platform::BiosMemory bios;
  // A circuit that changes by itself follows the console's virtual clock.
  platform::SimBench sim;
  platform::PortBus bus{sim, platform::SimBench::kBase, bios};
  RecordingPort recorder;
  platform::PortBus recorded_bus{recorder, platform::SimBench::kBase, bios};
};

}  // namespace testsupport
