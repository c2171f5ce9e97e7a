#include "simbench/circuit_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "platform/os/os_error.hpp"
#include "platform/os/quoted.hpp"
#include "platform/os/read_file.hpp"
#include "platform/os/unique_fd.hpp"
#include "simbench/netlist/yosys.hpp"

namespace platform {
namespace {

// Far above any design a student makes (the adder's netlist is some 30 KB).
constexpr std::size_t kMaxNetlistBytes = 64u << 20;

bool is_netlist(std::string_view name) {
  return name.ends_with(".json");
}

// Opens the file the user named as the programs open every file to read: no FIFO or device
// that would hang or move something, no folder. The descriptor, or an invalid one with `error`.
UniqueFd open_design(const std::string& path, std::string& error) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st {};
  if (fd && fstat(fd.get(), &st) == 0 && !S_ISREG(st.st_mode)) {
    fd.reset();
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  }
  if (!fd) {
    const int err = errno;
    error = "kann die Schaltung " + in_quotes(path) + " nicht lesen: " +
            (err == EINVAL ? std::string("keine gewöhnliche Datei") : os_error_text(err));
  }
  return fd;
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
  const UniqueFd fd = open_design(path, error);
  if (!fd) return nullptr;
  std::string json;
  std::vector<std::string> notes;
  if (is_netlist(path)) {
    if (const int err = read_to_end(fd.get(), json, kMaxNetlistBytes); err != 0) {
      error = "kann die Schaltung " + in_quotes(path) + " nicht lesen: " +
              (err == EFBIG ? std::string("größer als 64 MiB") : os_error_text(err));
      return nullptr;
    }
  } else if (!synthesise_verilog(path, top, json, notes, error)) {
    return nullptr;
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
