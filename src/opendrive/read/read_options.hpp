// What the caller of a read decides: the sampling step and, optionally, where the file lies.
#pragma once

#include <optional>

#include "core/map/metadata.hpp"

namespace korvane::opendrive {

// The caller's origin: taken instead of anything the file's <geoReference> says. The caller
// has checked its latitude and longitude and made a non-finite altitude 0.
struct ReadOrigin {
  core::GeoOrigin origin;
  core::Projection projection = core::Projection::LocalCartesian;

  friend bool operator==(const ReadOrigin&, const ReadOrigin&) = default;
};

struct ReadOptions {
  double sampling = 2.0;  // the read map's maximum segment length; positive and finite
  std::optional<ReadOrigin> origin;

  friend bool operator==(const ReadOptions&, const ReadOptions&) = default;
};

}  // namespace korvane::opendrive
