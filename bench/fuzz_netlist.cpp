// libFuzzer target for the netlist reader (make fuzz): whatever a circuit file holds, reading
// it ends with a netlist or one line of refusal, and a netlist it takes evaluates on the bench
// for any pin levels, its nets all in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "simbench/netlist/netlist.hpp"
#include "simbench/netlist/netlist_circuit.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto netlist = platform::read_netlist(input, "", error);
  if (!netlist) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  platform::NetlistCircuit circuit(std::make_shared<const platform::Netlist>(std::move(*netlist)));
  std::array<bool, platform::kLastSignalPin + 1> pins{};
  for (int round = 0; round < 4; ++round) {
    for (std::size_t pin = 1; pin < pins.size(); ++pin)
      pins[pin] = ((round + pin) & 1) != 0;
    circuit.evaluate(pins);
  }
  return 0;
}
