#include "opendrive/read/lanes/lane_layout.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/builder/layout/road_layout.hpp"
#include "core/builder/section_layout.hpp"
#include "core/geometry/frames.hpp"
#include "opendrive/read/lanes/lane_end_fit.hpp"
#include "opendrive/read/lanes/lane_folds.hpp"
#include "opendrive/read/lanes/plan_turns.hpp"
#include "opendrive/read/lanes/road_samples.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// Rounds of cutting stretches whose lane lines are still longer than h: the first cuts each
// into as many steps as its longest chord asks, which a curve's chords outgrow by a little.
constexpr int kCuttingRounds = 4;

// Every width sampled into straight runs, with a knot at every frame of its section
// evaluated again from what it was sampled from (a border's from the lanes inside it, so
// evaluated before it).
support::Result<void, core::GeometryError> resample_widths(
    const std::vector<SectionRead>& sections, const core::RoadFrames& frames,
    const core::Poly3Profile& lane_offset, std::vector<SectionRead>& exact) {
  std::vector<double> stations;
  stations.reserve(frames.size());
  for (const core::CurveSample& sample : frames.samples) stations.push_back(sample.station);
  std::vector<const core::WidthProfile*> inner;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const SectionRead& section = sections[i];
    for (std::size_t n = 0; n < section.lanes.size() && n < section.widths.size(); ++n) {
      const WidthRecipe& recipe = section.widths[n];
      if (recipe.kind == WidthRecipe::Kind::Exact) continue;
      inner.clear();
      for (const std::size_t k : recipe.inner) inner.push_back(&exact[i].lanes[k].width);
      KORVANE_TRY_ASSIGN(exact[i].lanes[n].width,
                         resampled_width(section.lanes[n].width, recipe, stations,
                                         section.start, section.end, lane_offset, inner));
    }
  }
  return {};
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
  // Where the plan view turns, each piece's lanes lie on its own frame up to the joint.
  const std::vector<PlanTurn> turns = plan_turns(plan, road.lane_offset, sections);
  note_plan_turns(context.warnings, road_id, turns);
  const std::vector<double> turned = turn_stations(turns);
  KORVANE_TRY_ASSIGN(std::vector<double> stations,
                     lane_stations(plan, road.superelevation, road.lane_offset, sections, turned,
                                   step));
  // Frames, the sampled widths evaluated again at every one of them, the sections split by
  // side; then the stretches where a lane line runs longer than h cut, until none does.
  const bool sampled = std::any_of(sections.begin(), sections.end(), [](const SectionRead& s) {
    return std::any_of(s.widths.begin(), s.widths.end(), [](const WidthRecipe& recipe) {
      return recipe.kind != WidthRecipe::Kind::Exact;
    });
  });
  std::vector<SectionRead> resampled;
  if (sampled) resampled = sections;
  const std::vector<SectionRead>& exact = sampled ? resampled : sections;
  std::vector<core::SectionLayout> layouts(sections.size());
  core::RoadFrames frames;
  std::vector<Stretch> cut;  // the stretches cut last round, checked again
  for (int round = 0;; ++round) {
    KORVANE_TRY_ASSIGN(frames, frames_at(plan, road.superelevation, stations, turned));
    if (sampled) KORVANE_TRY(resample_widths(sections, frames, road.lane_offset, resampled));
    for (std::size_t i = 0; i < sections.size(); ++i) {
      layouts[i] = core::split_lanes_by_side(exact[i].lanes,
                                             section_offset(road.lane_offset, sections[i].end),
                                             right_hand_direction, sections[i].start,
                                             sections[i].end);
    }
    if (round + 1 == kCuttingRounds) break;
    std::vector<double> cuts;
    std::vector<Stretch> cutting;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      KORVANE_TRY(chord_cuts(frames, exact[i], layouts[i], step, cut, cuts, cutting));
    }
    if (cuts.empty()) break;
    std::sort(cutting.begin(), cutting.end(),
              [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
    cut = std::move(cutting);
    add_cuts(stations, cuts, plan);
  }
  note_lane_folds(context.warnings, road_id, frames, exact, layouts);
  const std::optional<double> road_speed =
      road.speed_limit ? std::optional<double>(road.speed_limit->value) : std::nullopt;
  RoadJoints joints(road, plan, step);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const SectionRead& section = sections[i];
    const auto lay = [&](const core::RoadFrames& own) {
      return core::layout_lane_widths(road.id, own, exact[i].lanes, i, road_speed,
                                      lanes.size(), layouts[i]);
    };
    KORVANE_TRY_ASSIGN(std::vector<core::Lane> laid,
                       lay_out_fitting(context.warnings, road_id, road, joints, frames,
                                       section, lay));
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
  // The map measures a poly3 along the polyline it is walked into, and a paramPoly3 by its
  // Beziers' segments, a little apart from the file's length along the curve: the last
  // section's lanes end where the map's measure of the reference line ends, which is where
  // the file's curve ends, so that the map's own frame there is the one at the lanes' ends.
  // Stations here are the file's: the map's measure runs from where the plan view starts.
  const bool measured = std::any_of(plan.pieces.begin(), plan.pieces.end(), [](const FilePiece& p) {
    return p.kind == FilePiece::Kind::ParamPoly3 || p.kind == FilePiece::Kind::Poly3;
  });
  if (measured && sections.back().end >= plan.end() - kStationSlack) {
    const double end = plan.start() + core::Curve::length(road.reference_line);
    for (std::size_t n = lanes.size() - road.sections.back().lanes.size(); n < lanes.size(); ++n) {
      lanes[n].station_range.second = end;
    }
  }
  return lanes;
}

}  // namespace korvane::opendrive
