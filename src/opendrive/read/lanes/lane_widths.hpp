// A lane's width profile: from its `width` records (classified as constant, linear, smooth
// ease or free cubic; sampled into straight runs when the map's tapers cannot hold them), or
// from its `border` records, measured beyond the lanes inside it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/values.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/context/read_warnings.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The lane's section, and what its width is measured against.
struct WidthSource {
  ReadWarnings& warnings;
  std::string_view road;  // the document id
  double start = 0;       // the section's s
  double end = 0;         // where the next section starts, or the road's length
  double step = 0;        // the sampling step h
  const core::Poly3Profile& lane_offset;
};

support::Result<core::WidthProfile, OpenDriveReadError> read_lane_width(
    WidthSource& source, const XmlElement& lane, std::int64_t lane_id, core::Side side,
    std::span<const core::WidthProfile> inner);

}  // namespace korvane::opendrive
