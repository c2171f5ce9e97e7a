/*
 * Picks the numbered chip names out of the device folder and orders them by number.
 */
#include "platform/host/gpio_chip_nodes.hpp"

#include <algorithm>
#include <utility>

#include "platform/host/host_files.hpp"

namespace platform::host {

std::vector<std::string> gpio_chip_nodes(const std::string& root) {
  std::vector<std::pair<int, std::string>> found;
  for (const std::string& name : entries(root + "/dev")) {
    if (auto index = numbered(name, "gpiochip")) found.emplace_back(*index, "/dev/" + name);
  }
  // The names arrive in text order, gpiochip10 before gpiochip2; the pairs compare by index first,
  // which puts 2 before 10.
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& [index, path] : found)
    paths.push_back(std::move(path));
  return paths;
}

}  // namespace platform::host
