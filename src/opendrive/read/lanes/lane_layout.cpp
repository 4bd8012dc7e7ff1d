#include "opendrive/read/lanes/lane_layout.hpp"

#include <optional>
#include <utility>

#include "core/builder/layout/road_layout.hpp"
#include "core/builder/section_layout.hpp"
#include "core/geometry/frame_stations.hpp"
#include "core/geometry/frames.hpp"
#include "opendrive/read/lanes/road_samples.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// A record starting this close before a section's end starts at its end.
constexpr double kStationSlack = 1e-9;

// The stations the road is sampled at besides its regular samples.
support::Result<std::vector<double>, OpenDriveReadError> frame_stations(
    const core::Road& road, const std::vector<SectionRead>& sections, double step) {
  std::vector<double> stations;
  for (const SectionRead& section : sections) stations.push_back(section.start);
  // The last section ends at the document's road length, which may fall short of the
  // reference line's measured length: its lanes end there, so a frame is needed there.
  stations.push_back(sections.back().end);
  for (const SectionRead& section : sections) {
    for (const core::LaneSpec& lane : section.lanes) {
      for (const core::HeightKnot& knot : lane.height.knots) stations.push_back(knot.station);
    }
  }
  const double length = core::Curve::length(road.reference_line);
  for (const SectionRead& section : sections) {
    for (const core::LaneSpec& lane : section.lanes) {
      KORVANE_TRY(core::append_width_stations(lane.width, step, length, stations));
    }
  }
  KORVANE_TRY(core::append_banking_stations(road.superelevation, step, length, stations));
  // The lane offset shifts every lane: sampled where it changes, as the banking is.
  KORVANE_TRY(core::append_banking_stations(road.lane_offset, step, length, stations));
  return stations;
}

// The lane offset as it holds within a section ending at `end`: a record that starts at the
// section's end, or after it, holds from there on, so the section keeps the record before
// it up to its end (a step in the offset where a section starts is a step, not a ramp
// across the section before).
core::Poly3Profile section_offset(const core::Poly3Profile& offset, double end) {
  core::Poly3Profile out = offset;
  std::erase_if(out.pieces, [end](const core::Poly3Piece& piece) {
    return piece.station >= end - kStationSlack;
  });
  if (out.pieces.empty()) out.pieces.push_back(offset.pieces.front());
  return out;
}

}  // namespace

support::Result<std::vector<core::Lane>, OpenDriveReadError> lay_out_lanes(
    ReadContext& context, core::Road& road, std::string_view road_id,
    const std::vector<SectionRead>& sections) {
  std::vector<core::Lane> lanes;
  if (sections.empty()) return lanes;
  const double step = context.map.metadata.sampling.max_segment_length;
  KORVANE_TRY_ASSIGN(const std::vector<double> stations, frame_stations(road, sections, step));
  KORVANE_TRY_ASSIGN(std::vector<core::CurveSample> samples,
                     road_samples(road.reference_line, stations, step));
  KORVANE_TRY_ASSIGN(const core::RoadFrames frames,
                     core::road_frames_of(std::move(samples), road.superelevation));
  const core::Direction right_hand_direction =
      context.map.metadata.handedness == core::Handedness::RightHand ? core::Direction::Forward
                                                                      : core::Direction::Backward;
  const std::optional<double> road_speed =
      road.speed_limit ? std::optional<double>(road.speed_limit->value) : std::nullopt;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const SectionRead& section = sections[i];
    const core::SectionLayout layout =
        core::split_lanes_by_side(section.lanes, section_offset(road.lane_offset, section.end),
                                  right_hand_direction, section.start, section.end);
    KORVANE_TRY_ASSIGN(std::vector<core::Lane> laid,
                       core::layout_lane_widths(road.id, frames, section.lanes, i, road_speed,
                                                lanes.size(), layout));
    core::CrossSection cross{section.start, {}};
    for (std::size_t n = 0; n < laid.size(); ++n) {
      cross.lanes.push_back(laid[n].id);
      road.lanes.push_back(laid[n].id);
      if (n < section.ids.size()) {
        context.lane_ids.insert_or_assign(DocumentLane{road.id, i, section.ids[n]}, laid[n].id);
        context.trace.link(
            laid[n].id, support::format("lane:{}/{}/{}", road_id, section.document, section.ids[n]),
            trace::LinkRel::Exact);
      }
      lanes.push_back(std::move(laid[n]));
    }
    road.sections.push_back(std::move(cross));
  }
  return lanes;
}

}  // namespace korvane::opendrive
