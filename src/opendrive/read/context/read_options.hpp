// What the caller of a read decides: the sampling step and, optionally, where the file lies.
#pragma once

#include <optional>
#include <string>

#include "core/map/metadata.hpp"
#include "support/cancellation.hpp"

namespace korvane::opendrive {

// The caller's origin: taken instead of anything the file's <geoReference> says. The caller
// has checked its latitude and longitude and made a non-finite altitude 0.
struct ReadOrigin {
  core::GeoOrigin origin;
  core::Projection projection = core::Projection::LocalCartesian;
  // The file's grid when its georeference is zoned (the caller's origin has none).
  std::optional<core::GridFrame> grid;

  friend bool operator==(const ReadOrigin&, const ReadOrigin&) = default;
};

struct ReadOptions {
  double sampling = 2.0;  // the read map's maximum segment length; positive and finite
  std::optional<ReadOrigin> origin;
  // The file's name as the caller gave it, which the warnings name their places in; empty
  // leaves it out.
  std::string source;
  // Asked, on the caller's thread, between the steps and as each step goes through its
  // elements; a stop ends the read with Stopped. None: the read runs to its end.
  support::Cancellation* cancellation = nullptr;

  friend bool operator==(const ReadOptions&, const ReadOptions&) = default;
};

}  // namespace korvane::opendrive
