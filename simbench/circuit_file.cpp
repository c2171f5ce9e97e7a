#include "simbench/circuit_file.hpp"

#include <cctype>
#include <cerrno>
#include <vector>

#include "platform/os/quoted.hpp"
#include "platform/os/read_file.hpp"
#include "simbench/netlist/yosys.hpp"

namespace platform {
namespace {

bool is_netlist(std::string_view name) {
  return name.ends_with(".json");
}

// The refusal of a design that cannot be read: what is wrong with the file, or its size.
std::string unreadable(const std::string& path, int err) {
  return "kann die Schaltung " + in_quotes(path) + " nicht lesen: " +
         (err == EFBIG ? std::string("größer als 64 MiB") : input_file_problem(err));
}

}  // namespace

bool names_circuit_file(std::string_view name) {
  return name.ends_with(".v") || name.ends_with(".sv") || is_netlist(name);
}

bool valid_module_name(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '$')
    return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') return false;
  return true;
}

std::shared_ptr<const Netlist> load_circuit_file(const std::string& path, const std::string& top,
                                                 std::string& error) {
  std::string json;
  std::vector<std::string> notes;
  if (is_netlist(path)) {
    if (const int err = read_file(path, json, kMaxNetlistBytes); err != 0) {
      error = unreadable(path, err);
      return nullptr;
    }
  } else {
    // Yosys reads the design itself; it is opened here first under the same rules, so that no
    // FIFO, device or folder reaches Yosys.
    int err = 0;
    if (!open_input_file(path, kMaxNetlistBytes, err)) {
      error = unreadable(path, err);
      return nullptr;
    }
    if (!synthesise_verilog(path, top, json, notes, error)) return nullptr;
  }
  auto netlist = read_netlist(json, top, error, path);
  if (!netlist) {
    error = "Schaltung " + in_quotes(path) + ": " + error;
    return nullptr;
  }
  netlist->file = path;
  netlist->warnings.insert(netlist->warnings.begin(), notes.begin(), notes.end());
  return std::make_shared<const Netlist>(std::move(*netlist));
}

}  // namespace platform
