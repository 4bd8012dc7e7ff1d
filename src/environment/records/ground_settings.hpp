// The six numbers generated land is made from; the defaults are the land's when a map
// states its land without settings of its own.
#pragma once

#include <cstdint>

namespace korvane::environment {

struct GroundSettings {
  double margin = 150.0;     // m: how far the land reaches beyond what it is built round
  double cell = 10.0;        // m: pitch of the lattice of land nodes
  double spacing = 5.0;      // m: pitch of the nodes that fill level areas
  double relief = 6.0;       // m: amplitude of the rolling land
  double wavelength = 180.0; // m: wavelength of the relief noise's first octave
  std::uint64_t seed = 0;    // seed of the relief noise

  friend bool operator==(const GroundSettings&, const GroundSettings&) = default;
};

}  // namespace korvane::environment
