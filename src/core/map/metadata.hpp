// What a map says about itself: name, geographic origin, projection, traffic side, sampling.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/errors/geometry_error.hpp"
#include "core/errors/value_range_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

// The geographic point that local (0, 0, 0) stands for. Degrees, and metres of altitude.
struct GeoOrigin {
  double latitude = 0;   // within [-90, 90]
  double longitude = 0;  // within [-180, 180]
  double altitude = 0;

  // Checks the latitude first, then the longitude; the bounds themselves are accepted.
  static support::Result<GeoOrigin, ValueRangeError> make(double latitude, double longitude,
                                                          double altitude);

  friend bool operator==(const GeoOrigin&, const GeoOrigin&) = default;
};

enum class Projection : std::uint8_t { LocalCartesian = 0, Utm = 1, Mgrs = 2 };

enum class Handedness : std::uint8_t { RightHand = 0, LeftHand = 1 };

// The longest chord the curve kernels may leave between two samples, in metres.
struct SamplingConfig {
  double max_segment_length = 2.0;  // positive and finite

  static support::Result<SamplingConfig, GeometryError> make(double max_segment_length);

  friend bool operator==(const SamplingConfig&, const SamplingConfig&) = default;
};

struct MapMetadata {
  std::optional<std::string> name;
  GeoOrigin origin;
  Projection projection = Projection::LocalCartesian;
  Handedness handedness = Handedness::RightHand;
  SamplingConfig sampling;

  friend bool operator==(const MapMetadata&, const MapMetadata&) = default;
};

}  // namespace korvane::core
