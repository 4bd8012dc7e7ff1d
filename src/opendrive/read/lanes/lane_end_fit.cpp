#include "opendrive/read/lanes/lane_end_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "core/geometry/width_profile.hpp"
#include "core/map/road_frame.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/geometry/elevation.hpp"
#include "opendrive/read/lanes/joint_frames.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// How far a lane's boundaries may span across the frame from its width: the tolerance the
// map's validation holds every lane to (ValidationOptions::width_tolerance).
constexpr double kWidthTolerance = 0.02;

// Whether the lane's boundaries at one end span its width across `frame`, as validation
// measures them.
bool spans_width(const core::Lane& lane, bool at_start, const core::Frame& frame) {
  const double station = at_start ? lane.station_range.first : lane.station_range.second;
  const auto end_of = [at_start](const core::Curve& line) {
    return at_start ? core::Curve::start(line) : core::Curve::end(line);
  };
  const double span =
      core::dot(end_of(lane.left_boundary) - end_of(lane.right_boundary), frame.left);
  return std::fabs(span - core::WidthProfile::width_at(lane.width, station)) <= kWidthTolerance;
}

// The lanes that do not span their width at one end across `frame`, named by their
// document numbers ("lane -1 is", "lanes -1, 1 are"); "" when all do.
std::string misfits(const std::vector<core::Lane>& lanes, const SectionRead& section,
                    bool at_start, const core::Frame& frame) {
  std::string numbers;
  std::size_t count = 0;
  for (std::size_t n = 0; n < lanes.size() && n < section.ids.size(); ++n) {
    if (spans_width(lanes[n], at_start, frame)) continue;
    numbers += support::format("{}{}", count++ == 0 ? "" : ", ", section.ids[n]);
  }
  if (count == 0) return {};
  return support::format("{} {} {}", support::of_count(count, "lane", "lanes"), numbers,
                         support::of_count(count, "is", "are"));
}

}  // namespace

RoadJoints::RoadJoints(const core::Road& road, const FilePlan& plan, double step)
    : road_(road), plan_(plan), step_(step) {}

bool RoadJoints::at(double station) const {
  // The pieces ascend by station: of those after the first, the first starting past
  // station - kStationSlack is the only one that may start within kStationSlack of it.
  const auto after = std::upper_bound(
      plan_.pieces.begin() + (plan_.pieces.empty() ? 0 : 1), plan_.pieces.end(),
      station - kStationSlack, [](double s, const FilePiece& piece) { return s < piece.s; });
  return after != plan_.pieces.end() && after->s < station + kStationSlack;
}

const core::RoadFrameLocator& RoadJoints::frames() {
  if (frames_) return *frames_;
  const double start = plan_.start();
  if (start == 0) return frames_.emplace(road_, step_);
  // Its reference line and superelevation as the road is entered (lanes/read_lane_sections).
  measured_.emplace();
  measured_->reference_line = road_.reference_line;
  measured_->superelevation = road_.superelevation;
  for (core::Poly3Piece& piece : measured_->superelevation.pieces) piece.station -= start;
  return frames_.emplace(*measured_, step_);
}

support::Result<core::Frame, core::GeometryError> RoadJoints::frame_at(double station) {
  return frames().frame_at(station - plan_.start());
}

support::Result<core::CurveSample, core::GeometryError> RoadJoints::sample_at(double station) {
  const double start = plan_.start();
  KORVANE_TRY_ASSIGN(core::CurveSample sample, frames().sample_at(station - start));
  sample.station += start;
  return sample;
}

support::Result<std::vector<core::Lane>, core::GeometryError> lay_out_fitting(
    ReadWarnings& warnings, std::string_view road_id, const core::Road& road,
    RoadJoints& joints, const core::RoadFrames& frames, const SectionRead& section,
    const LayOutSection& lay) {
  const std::optional<core::RoadFrames> own =
      frames_off_jumps(frames, section.start, section.end);
  KORVANE_TRY_ASSIGN(std::vector<core::Lane> lanes, lay(own ? *own : frames));
  if (lanes.empty() || road.superelevation.pieces.empty()) return lanes;
  // The map's own frame at each end the lanes do not fit, and what is said of it.
  std::optional<core::RoadFrames> ends[2];
  std::string said[2];
  for (const bool at_start : {true, false}) {
    const double station =
        at_start ? lanes.front().station_range.first : lanes.front().station_range.second;
    if (!joints.at(station)) continue;
    KORVANE_TRY_ASSIGN(const core::Frame frame, joints.frame_at(station));
    const std::string unfit = misfits(lanes, section, at_start, frame);
    if (unfit.empty()) continue;
    KORVANE_TRY_ASSIGN(core::CurveSample sample, joints.sample_at(station));
    KORVANE_TRY_ASSIGN(ends[at_start ? 0 : 1],
                       core::road_frames_of({std::move(sample)}, road.superelevation));
    said[at_start ? 0 : 1] = support::format(
        "road {}: its plan view turns or steps at s={}, where the lane section at s={} {}; "
        "{} laid {} the piece before that point, where the map's frame lies, {}",
        road_id, station_shown(station), station_shown(section.start),
        at_start ? "starts" : "ends", unfit, at_start ? "from" : "up to",
        at_start ? "stepping across to the piece after it there"
                 : "rather than to the piece after it");
  }
  if (!ends[0] && !ends[1]) return lanes;
  KORVANE_TRY_ASSIGN(lanes, lay(frames_with_ends(frames, section.start, section.end, ends[0],
                                                 ends[1])));
  for (std::string& sentence : said) {
    if (!sentence.empty()) warnings.push_plain(std::move(sentence));
  }
  return lanes;
}

}  // namespace korvane::opendrive
