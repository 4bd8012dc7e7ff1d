// A road's lanes laid out from their descriptions, as the builder lays out a road it
// generated: each section split by side, the file's reference line sampled into frames
// (road_samples.hpp) and each section laid out on them; each lane found again by its
// document coordinates (`lane_ids`) and traced.
#pragma once

#include <string_view>
#include <vector>

#include "core/map/lane.hpp"
#include "core/map/road.hpp"
#include "opendrive/read/geometry/file_plan.hpp"
#include "opendrive/read/lanes/lane_sections.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Fills the road's sections and lane list and returns its lanes in that order. The road
// holds its reference line, lane offset, superelevation and speed limit already.
support::Result<std::vector<core::Lane>, OpenDriveReadError> lay_out_lanes(
    ReadContext& context, core::Road& road, std::string_view road_id, const FilePlan& plan,
    const std::vector<SectionRead>& sections);

}  // namespace korvane::opendrive
