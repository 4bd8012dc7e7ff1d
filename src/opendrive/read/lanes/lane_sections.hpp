// A road's lane sections as the lane descriptions the map's lane layout takes: per section,
// the lanes of the side traffic drives forward on first, then the other side, each side from
// the reference line outwards, with the document id beside each description.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/description/road_desc.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/lanes/lane_widths.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/context/station_order.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

struct SectionRead {
  double start = 0;  // the section's s, or where the plan view starts when it starts before
  double end = 0;    // the next section's s, or where the road's plan view ends
  std::vector<core::LaneSpec> lanes;
  std::vector<std::int64_t> ids;  // the document id of each description
  std::uint64_t document = 0;     // its position among the road's <laneSection>s
  std::vector<WidthRecipe> widths;  // what each description's width was sampled from
};

// The sections in the order of their stations (a warning names them when the document gives
// them otherwise), the last ending where the road ends (`road_end`, its plan view's end). A
// section that starts there or past it is left out, counted in a read warning; so is one that
// ends where the plan view starts (`road_start`) or before it, holding nothing of the road,
// and a section of no length (kNoSectionLength or less, but more than 0), the section before
// it running on to its end; the lane links of the sections either side join across it
// (lane_links.hpp). A section that starts before the plan view and runs on into it is read
// from where the plan view starts, its records where the file puts them (a warning says so
// when it starts more than kNoSectionLength before). A road with no section of length left
// contradicts itself; a road with no lane section at all (in its own layer of lanes,
// context/lane_layers.hpp) is read with one that holds no lane, from `road_start` to
// `road_end`, said in a warning (naming the `<include>` that would have given its sections,
// when one does). Sections at the road's start that hold no lane, before one that does, are
// left out: the road starts before its first lane section, named with that stretch's length
// when it is longer than the joint tolerance, as where the file writes no section there. Each
// side's lanes are held within reach of the reference line, each record and all of them
// together (lane_reach.hpp). A lane's `<access>` records are named.
support::Result<std::vector<SectionRead>, OpenDriveReadError> section_descriptions(
    ReadContext& context, const XmlElement& road, std::string_view road_id,
    const core::Poly3Profile& lane_offset, double road_start, double road_end);

// The lane offset as it holds within a section ending at `end`: a record that starts at the
// section's end, or after it, holds from there on, so the section keeps the record before
// it up to its end (a step in the offset where a section starts is a step, not a ramp
// across the section before).
core::Poly3Profile section_offset(const core::Poly3Profile& offset, double end);

}  // namespace korvane::opendrive
