#include "opendrive/read/lanes/lane_layout.hpp"

#include <optional>
#include <utility>

#include "core/builder/layout/road_layout.hpp"
#include "core/builder/section_layout.hpp"
#include "core/geometry/frames.hpp"
#include "opendrive/read/lanes/road_samples.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// The lane offset as it holds within a section ending at `end`: a record that starts at the
// section's end, or after it, holds from there on, so the section keeps the record before
// it up to its end (a step in the offset where a section starts is a step, not a ramp
// across the section before).
core::Poly3Profile section_offset(const core::Poly3Profile& offset, double end) {
  // A record starting within kStationSlack before the section's end starts at its end.
  core::Poly3Profile out = offset;
  std::erase_if(out.pieces, [end](const core::Poly3Piece& piece) {
    return piece.station >= end - kStationSlack;
  });
  if (out.pieces.empty()) out.pieces.push_back(offset.pieces.front());
  return out;
}

}  // namespace

support::Result<std::vector<core::Lane>, OpenDriveReadError> lay_out_lanes(
    ReadContext& context, core::Road& road, std::string_view road_id, const FilePlan& plan,
    const std::vector<SectionRead>& sections) {
  std::vector<core::Lane> lanes;
  if (sections.empty()) return lanes;
  const double step = context.map.metadata.sampling.max_segment_length;
  const core::Direction right_hand_direction =
      context.map.metadata.handedness == core::Handedness::RightHand ? core::Direction::Forward
                                                                      : core::Direction::Backward;
  std::vector<core::SectionLayout> layouts;
  layouts.reserve(sections.size());
  for (const SectionRead& section : sections) {
    layouts.push_back(core::split_lanes_by_side(section.lanes,
                                                section_offset(road.lane_offset, section.end),
                                                right_hand_direction, section.start,
                                                section.end));
  }
  KORVANE_TRY_ASSIGN(std::vector<double> stations,
                     lane_stations(plan, road.superelevation, road.lane_offset, sections, step));
  KORVANE_TRY_ASSIGN(const core::RoadFrames frames,
                     lane_frames(plan, road.superelevation, std::move(stations), sections,
                                 layouts, step));
  const std::optional<double> road_speed =
      road.speed_limit ? std::optional<double>(road.speed_limit->value) : std::nullopt;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const SectionRead& section = sections[i];
    KORVANE_TRY_ASSIGN(std::vector<core::Lane> laid,
                       core::layout_lane_widths(road.id, frames, section.lanes, i, road_speed,
                                                lanes.size(), layouts[i]));
    core::CrossSection cross{section.start, {}};
    for (std::size_t n = 0; n < laid.size(); ++n) {
      cross.lanes.push_back(laid[n].id);
      road.lanes.push_back(laid[n].id);
      if (n < section.ids.size()) {
        context.lane_ids.insert_or_assign(DocumentLane{road.id, i, section.ids[n]}, laid[n].id);
        context.trace.link(laid[n].id,
                           support::format("lane:{}/{}/{}", road_id, i, section.ids[n]),
                           trace::LinkRel::Exact);
      }
      lanes.push_back(std::move(laid[n]));
    }
    road.sections.push_back(std::move(cross));
  }
  return lanes;
}

}  // namespace korvane::opendrive
