// Lists inside the SUMO warnings' sentences.
#pragma once

#include <string>
#include <string_view>

namespace korvane::sumo {

// The items joined by ", ", each as its text (identifiers included).
template <class Items>
std::string joined_list(const Items& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ", ";
    if constexpr (requires { item.text(); }) {
      out += item.text();
    } else {
      out += std::string_view(item);
    }
  }
  return out;
}

}  // namespace korvane::sumo
