#include "simbench/netlist/yosys_json.hpp"

#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/console/visible_text.hpp"
#include "platform/json/bounded_json.hpp"
#include "platform/os/quoted.hpp"

namespace platform {
namespace {

using nlohmann::json;

// The names of the members from the document's top down to one member.
using MemberPath = std::vector<std::string>;

// Thrown where a member is missing or not of the kind Yosys writes: the member and what is
// wrong with it, in German ("muss eine Liste sein").
struct MemberFault {
  MemberPath path;
  std::string wrong;
};

// --- where a member stands ---

// The text's characters one by one, counting the lines passed, for the parser's events to
// know the line they are on.
class LineCountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  LineCountingIterator(const char* at, int* line) : at_(at), line_(line) {}
  reference operator*() const { return *at_; }
  LineCountingIterator& operator++() {
    if (*at_ == '\n') ++*line_;
    ++at_;
    return *this;
  }
  LineCountingIterator operator++(int) {
    LineCountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  int* line_;
};

// Follows the members' names as the parser meets them, until the name that ends `wanted`: the
// parser has just read that name, so the lines counted so far end on its line.
class MemberSearch : public nlohmann::json_sax<json> {
 public:
  explicit MemberSearch(const MemberPath& wanted) : wanted_(wanted) {}
  int line = 1;
  bool found = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    named_.push_back(false);
    return true;
  }
  bool key(string_t& name) override {
    if (named_.back())
      path_.back() = name;
    else
      path_.push_back(name);
    named_.back() = true;
    found = path_ == wanted_;
    return !found;  // found: stop here, on the name's line
  }
  bool end_object() override {
    if (named_.back()) path_.pop_back();
    named_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    named_.push_back(false);
    return true;
  }
  bool end_array() override { return end_object(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  const MemberPath& wanted_;
  MemberPath path_;
  std::vector<bool> named_;  // for each object and array open: whether a name is on path_
};

// The line of `text` on which the member at `path` is named, or where it is missing, the member
// that would hold it; 0 where none is found.
int line_of_member(std::string_view text, MemberPath path) {
  for (; !path.empty(); path.pop_back()) {
    MemberSearch search(path);
    json::sax_parse(LineCountingIterator(text.data(), &search.line),
                    LineCountingIterator(text.data() + text.size(), &search.line), &search);
    if (search.found) return search.line;
  }
  return 0;
}

// --- the members, checked ---

MemberPath inside(const MemberPath& path, const std::string& name) {
  MemberPath out = path;
  out.push_back(name);
  return out;
}

const json& member(const json& parent, const MemberPath& path) {
  const auto found = parent.find(path.back());
  if (found == parent.end()) throw MemberFault{path, "fehlt"};
  return *found;
}

// The member `path` ends with, which must be of the kind Yosys writes there.
const json& object_member(const json& parent, const MemberPath& path) {
  const json& value = member(parent, path);
  if (!value.is_object()) throw MemberFault{path, "muss ein Objekt sein"};
  return value;
}

const json& list_member(const json& parent, const MemberPath& path) {
  const json& value = member(parent, path);
  if (!value.is_array()) throw MemberFault{path, "muss eine Liste sein"};
  return value;
}

std::string text_member(const json& parent, const MemberPath& path) {
  const json& value = member(parent, path);
  if (!value.is_string()) throw MemberFault{path, "muss ein Text sein"};
  return value.get<std::string>();
}

// The entries of an object, each of which must be an object itself.
void require_objects(const json& entries, const MemberPath& path) {
  for (const auto& [name, entry] : entries.items())
    if (!entry.is_object()) throw MemberFault{inside(path, name), "muss ein Objekt sein"};
}

// An optional text attribute: "" where there is none.
std::string text_attribute(const json& owner, const MemberPath& owner_path, const char* name) {
  const auto attributes = owner.find("attributes");
  if (attributes == owner.end() || !attributes->is_object() || !attributes->contains(name))
    return "";
  return text_member(*attributes, inside(inside(owner_path, "attributes"), name));
}

// --- the netlist ---

// A bit as Yosys writes it: a net's number, or "0", "1", "x" or "z".
Bits bits_of(const json& owner, const MemberPath& path) {
  Bits bits;
  for (const json& bit : list_member(owner, path)) {
    if (bit.is_number_integer()) {
      bits.push_back({Bit::Kind::net, bit.get<int64_t>()});
    } else if (bit.is_string()) {
      const std::string text = bit.get<std::string>();
      bits.push_back({text == "0"   ? Bit::Kind::low
                      : text == "1" ? Bit::Kind::high
                                    : Bit::Kind::unknown});
    } else {
      throw MemberFault{path, R"(muss eine Liste aus Netznummern und "0", "1", "x", "z" sein)"};
    }
  }
  return bits;
}

// A named net's bits: its constants say nothing about a net and are kept as read, whatever
// their form.
Bits net_bits_of(const json& owner, const MemberPath& path) {
  Bits bits;
  for (const json& bit : list_member(owner, path))
    bits.push_back(bit.is_number_integer() ? Bit{Bit::Kind::net, bit.get<int64_t>()}
                                           : Bit{Bit::Kind::unknown});
  return bits;
}

Module module_of(const json& module, const MemberPath& at, std::string name) {
  Module out;
  out.name = std::move(name);
  if (module.contains("ports")) {
    const MemberPath ports_at = inside(at, "ports");
    const json& ports = object_member(module, ports_at);
    require_objects(ports, ports_at);
    for (const auto& [port_name, port] : ports.items()) {
      const MemberPath port_at = inside(ports_at, port_name);
      out.ports.push_back({port_name, text_member(port, inside(port_at, "direction")),
                           bits_of(port, inside(port_at, "bits"))});
    }
  }
  if (module.contains("cells")) {
    const MemberPath cells_at = inside(at, "cells");
    const json& cells = object_member(module, cells_at);
    require_objects(cells, cells_at);
    for (const auto& [cell_name, cell] : cells.items()) {
      const MemberPath cell_at = inside(cells_at, cell_name);
      ModuleCell& read = out.cells.emplace_back();
      read.name = cell_name;
      read.type = text_member(cell, inside(cell_at, "type"));
      const MemberPath connections_at = inside(cell_at, "connections");
      const json& connections = object_member(cell, connections_at);
      for (const auto& [port, bits] : connections.items())
        read.connections.emplace(port, bits_of(connections, inside(connections_at, port)));
      // Only a place to name in a refusal: a src of another form is no place.
      const auto attributes = cell.find("attributes");
      if (attributes != cell.end() && attributes->is_object() && attributes->contains("src") &&
          attributes->at("src").is_string())
        read.source = attributes->at("src").get<std::string>();
    }
  }
  if (module.contains("netnames")) {
    const MemberPath nets_at = inside(at, "netnames");
    const json& nets = object_member(module, nets_at);
    require_objects(nets, nets_at);
    for (const auto& [net_name, net] : nets.items()) {
      const MemberPath net_at = inside(nets_at, net_name);
      ModuleNet& read = out.nets.emplace_back();
      read.name = net_name;
      read.bits = net_bits_of(net, inside(net_at, "bits"));
      read.init = text_attribute(net, net_at, "init");
    }
  }
  return out;
}

std::string module_names(const json& modules) {
  std::string names;
  for (const auto& [name, module] : modules.items())
    names.append(names.empty() ? "" : ", ").append(visible_text(name));
  return names;
}

// The module to read: `top`, the only one, or the one Yosys marked as the top.
const json* choose_module(const json& modules, const MemberPath& at, const std::string& top,
                          std::string& name, std::string& error) {
  if (modules.empty()) {
    error = "die Netzliste enthält kein Modul";
    return nullptr;
  }
  require_objects(modules, at);
  if (!top.empty()) {
    if (modules.contains(top)) {
      name = top;
      return &modules.at(top);
    }
    error = "kein Modul " + in_quotes(top) + " in der Netzliste, nur " + module_names(modules);
    return nullptr;
  }
  const json* chosen = nullptr;
  int marked_count = 0;
  for (const auto& [module_name, module] : modules.items()) {
    const bool marked =
        text_attribute(module, inside(at, module_name), "top").find('1') != std::string::npos;
    if (modules.size() == 1 || marked) {
      chosen = &module;
      name = module_name;
      ++marked_count;
    }
  }
  if (marked_count != 1) {
    error =
        "mehrere Module (" + module_names(modules) + ") und kein --top – --top NAME wählt eines";
    return nullptr;
  }
  return chosen;
}

}  // namespace

std::optional<Module> read_yosys_json(std::string_view text, const std::string& top,
                                      std::string& error) {
  constexpr const char* kNotYosys = "keine Netzliste, wie Yosys sie schreibt";
  json document;
  try {
    document = parse_bounded_json(text);
  } catch (const json::parse_error&) {
    // no JSON: refused below, as a document that is no netlist
  } catch (const JsonTooDeep&) {
    // nested deeper than any netlist: likewise
  }
  if (!document.is_object() || !document.contains("modules") ||
      !document.at("modules").is_object()) {
    error = std::string(kNotYosys) + " (write_json)";
    return std::nullopt;
  }
  const MemberPath modules_at{"modules"};
  try {
    std::string name;
    const json* module = choose_module(document.at("modules"), modules_at, top, name, error);
    if (module == nullptr) return std::nullopt;
    const MemberPath module_at = inside(modules_at, name);
    return module_of(*module, module_at, std::move(name));
  } catch (const MemberFault& fault) {
    const int line = line_of_member(text, fault.path);
    error = std::string(kNotYosys) + ": ";
    if (line > 0) error.append("Zeile ").append(std::to_string(line)).append(": ");
    error.append(in_quotes(fault.path.back())).append(" ").append(fault.wrong);
    return std::nullopt;
  } catch (const json::exception&) {
    // Every member is checked before it is read: this is only the last guard against the
    // library's English reaching the user.
    error = std::string(kNotYosys) + " (write_json)";
    return std::nullopt;
  }
}

}  // namespace platform
