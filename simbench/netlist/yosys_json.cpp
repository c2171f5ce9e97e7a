#include "simbench/netlist/yosys_json.hpp"

#include <nlohmann/json.hpp>

#include "platform/json/bounded_json.hpp"
#include "platform/os/quoted.hpp"

namespace platform {
namespace {

using nlohmann::json;

// Thrown where a member that Yosys always writes as an object is something else.
struct NotAnObject {
  std::string member;
};

const json& object_at(const json& parent, const char* member) {
  const json& value = parent.at(member);
  if (!value.is_object()) throw NotAnObject{member};
  return value;
}

// A bit as Yosys writes it: a net's number, or "0", "1", "x" or "z".
Bit bit_of(const json& value) {
  if (value.is_number_integer()) return {Bit::Kind::net, value.get<int64_t>()};
  const std::string text = value.get<std::string>();
  if (text == "0") return {Bit::Kind::low};
  if (text == "1") return {Bit::Kind::high};
  return {Bit::Kind::unknown};
}

Bits bits_of(const json& value) {
  Bits bits;
  for (const json& bit : value.get<std::vector<json>>())
    bits.push_back(bit_of(bit));
  return bits;
}

// A named net's bits: its constants say nothing about a net and are kept as read, whatever
// their form.
Bits net_bits_of(const json& value) {
  Bits bits;
  for (const json& bit : value.get<std::vector<json>>())
    bits.push_back(bit.is_number_integer() ? Bit{Bit::Kind::net, bit.get<int64_t>()}
                                           : Bit{Bit::Kind::unknown});
  return bits;
}

Module module_of(const json& module, std::string name) {
  Module out;
  out.name = std::move(name);
  if (module.contains("ports"))
    for (const auto& [port_name, port] : object_at(module, "ports").items())
      out.ports.push_back(
          {port_name, port.at("direction").get<std::string>(), bits_of(port.at("bits"))});
  if (module.contains("cells"))
    for (const auto& [cell_name, cell] : object_at(module, "cells").items()) {
      ModuleCell& read = out.cells.emplace_back();
      read.name = cell_name;
      read.type = cell.at("type").get<std::string>();
      for (const auto& [port, bits] : object_at(cell, "connections").items())
        read.connections.emplace(port, bits_of(bits));
      const auto attributes = cell.find("attributes");
      if (attributes != cell.end() && attributes->is_object() && attributes->contains("src") &&
          attributes->at("src").is_string())
        read.source = attributes->at("src").get<std::string>();
    }
  if (module.contains("netnames"))
    for (const auto& [net_name, net] : object_at(module, "netnames").items()) {
      ModuleNet& read = out.nets.emplace_back();
      read.name = net_name;
      read.bits = net_bits_of(net.at("bits"));
      const auto attributes = net.find("attributes");
      if (attributes != net.end() && attributes->contains("init"))
        read.init = attributes->at("init").get<std::string>();
    }
  return out;
}

std::string module_names(const json& modules) {
  std::string names;
  for (const auto& [name, module] : modules.items())
    names.append(names.empty() ? "" : ", ").append(name);
  return names;
}

// The module to read: `top`, the only one, or the one Yosys marked as the top.
const json* choose_module(const json& modules, const std::string& top, std::string& name,
                          std::string& error) {
  if (modules.empty()) {
    error = "die Netzliste enthält kein Modul";
    return nullptr;
  }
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
    const auto attributes = module.find("attributes");
    const bool marked = attributes != module.end() && attributes->contains("top") &&
                        attributes->at("top").get<std::string>().find('1') != std::string::npos;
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
    error = "keine Netzliste, wie Yosys sie schreibt (write_json)";
    return std::nullopt;
  }
  try {
    std::string name;
    const json* module = choose_module(document.at("modules"), top, name, error);
    if (module == nullptr) return std::nullopt;
    return module_of(*module, std::move(name));
  } catch (const json::exception& e) {
    error = "keine Netzliste, wie Yosys sie schreibt: " + std::string(e.what());
    return std::nullopt;
  } catch (const NotAnObject& e) {
    error = "keine Netzliste, wie Yosys sie schreibt: " + e.member + " ist kein JSON-Objekt";
    return std::nullopt;
  }
}

}  // namespace platform
