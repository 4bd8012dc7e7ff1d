// What building the land surface reports: the surface and its size.
#pragma once

#include <cstdint>

#include "core/ids/id.hpp"

namespace korvane::environment {

struct LandSummary {
  core::TinSurfaceId surface;
  std::uint64_t nodes = 0;
  std::uint64_t triangles = 0;
  std::uint64_t breaklines = 0;

  friend bool operator==(const LandSummary&, const LandSummary&) = default;
};

}  // namespace korvane::environment
