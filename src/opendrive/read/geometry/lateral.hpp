// A road's lane offset and superelevation as cubic profiles by station.
#pragma once

#include <string_view>

#include "core/geometry/poly3_profile.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/geometry/section_steps.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The `laneOffset` records of the road's `lanes` as profile_records.hpp reads them
// (`road_end` where its plan view ends, `sections` where its lane sections start); none is a
// constant 0.
support::Result<core::Poly3Profile, OpenDriveReadError> read_lane_offset(
    ReadContext& context, const XmlElement& road, std::string_view road_id, double road_end,
    const SectionStarts& sections);

// The `superelevation` records of its `lateralProfile` likewise (zero without one); a `shape`
// that is not 0 everywhere counts the road once in the shape warning.
support::Result<core::Poly3Profile, OpenDriveReadError> read_superelevation(
    ReadContext& context, const XmlElement& road, std::string_view road_id, double road_end,
    const SectionStarts& sections);

}  // namespace korvane::opendrive
