// The one way adding a primitive to a Lanelet2 map can fail.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::lanelet2 {

struct LaneletMapError {
  enum class Kind : std::uint8_t {
    IdsExhausted,  // a primitive needs a fresh id and the counter has none left
  };

  Kind kind = Kind::IdsExhausted;

  std::string message() const;

  friend bool operator==(const LaneletMapError&, const LaneletMapError&) = default;
};

}  // namespace korvane::lanelet2
