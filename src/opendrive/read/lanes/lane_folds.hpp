// Where a road's lanes reach past the centre of a bend: an edge further inside the bend than
// the bend's radius runs backwards there, and the lanes fold over. The file's own lanes do
// so; the map keeps them as the file has them, and the read warnings say where.
#pragma once

#include <string_view>
#include <vector>

#include "core/builder/section_layout.hpp"
#include "core/geometry/frames.hpp"
#include "opendrive/read/context/read_warnings.hpp"
#include "opendrive/read/lanes/lane_sections.hpp"

namespace korvane::opendrive {

// One count of the warning for the road when its lanes fold anywhere, placed where they first
// do, with the furthest any edge reaches past its bend's centre. `layouts` are the sections'
// split by side, one per section.
void note_lane_folds(ReadWarnings& warnings, std::string_view road_id,
                     const core::RoadFrames& frames, const std::vector<SectionRead>& sections,
                     const std::vector<core::SectionLayout>& layouts);

}  // namespace korvane::opendrive
