// --fault: the faults a teacher plants in the simulated bench, as the command line or an
// exercise file writes them: PIN=0, PIN=1, PIN=osc, PIN=slow:MS, swap:P,Q and inv:P.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Each with an initialiser, so that PlantedFaults{.swaps = ...} leaves the others out without
// a warning.
struct PlantedFaults {
  std::vector<std::pair<int, bool>> held{};  // pin, level
  std::vector<std::pair<int, int>> swaps{};  // two signal pins whose wires are crossed
  std::vector<int> oscillating{};            // pins that toggle by themselves
  std::vector<std::pair<int, int>> slow{};   // answer pin, its delay in ms
  std::vector<int> inverted{};               // pins whose wire has an inverter too many

  // Adds `more` after these, each list in its order.
  void add(const PlantedFaults& more);
  bool operator==(const PlantedFaults&) const = default;
};

// A form a fault is written in, as the usage lines show it, and what its refusal says of the
// numbers in it ("" for none beyond the next form's).
struct FaultForm {
  std::string_view usage;
  std::string_view numbers;
};

// Every form a fault is written in, in the order --help and the refusal list them.
std::span<const FaultForm> fault_forms();
// The --fault value that reads the faults from a file instead.
inline constexpr std::string_view kFaultFileForm = "@DATEI";

// One --fault value: a fault, or @FILE for every fault of an exercise file (one a line). The
// faults; nullopt, with `error` one German line, for a fault the bench cannot plant, one that
// contradicts a fault of `planted` or one before it in the file (naming the file and the line
// for one from a file), or a file that cannot be read.
std::optional<PlantedFaults> parse_fault_option(std::string_view value, std::string& error,
                                                const PlantedFaults& planted = {});

}  // namespace platform
