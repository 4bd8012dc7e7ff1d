/*
 * Judges the ways a road link or junction connection can be read, by looking up the lanes it names
 * and measuring how far apart their ends lie. pairs_at builds the lane-end pairs for one end of a
 * target road, and meeting_reading picks among such lists by how many pairs pass lane_ends_meet.
 * That test also underlies meeting_gap, while reading_gap measures pairs whether they meet or not.
 * The map and the context are only read.
 */
#include "opendrive/read/links/link_readings.hpp"

#include <algorithm>
#include <iterator>
#include <limits>

#include "core/geometry/curve.hpp"
#include "core/geometry/line_turns.hpp"
#include "core/map/junction.hpp"
#include "core/map/queries.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {

namespace {

// Steps of a centre line shorter than this give no turn of their own.
constexpr double kShortestStep = 0.01;

// A lane's end joined to that very end: no movement, however close.
bool same_end(const LaneEndPair& pair) { return pair.first == pair.second; }

// The pairs of a reading that meet (lane_ends_meet), in its order.
LaneEndPairs meeting_pairs(const core::Map& map, const LaneEndPairs& pairs) {
  LaneEndPairs meeting;
  std::copy_if(pairs.begin(), pairs.end(), std::back_inserter(meeting),
               [&](const LaneEndPair& pair) { return lane_ends_meet(map, pair); });
  return meeting;
}

}  // namespace

std::optional<core::LaneId> connection_lane(const ReadContext& context, const core::RoadId& road,
                                            std::uint64_t section, std::int64_t lane) {
  const auto found = context.lane_ids.find(DocumentLane{road, section, lane});
  if (found == context.lane_ids.end()) return std::nullopt;
  return found->second;
}

// A road without sections gives 0 at either end, since size() - 1 would wrap round for it.
std::uint64_t section_at(const core::Road& road, core::End end) {
  if (end == core::End::Start || road.sections.empty()) return 0;
  return road.sections.size() - 1;
}

// All or nothing: one number that names no lane on the target voids the whole reading, while empty
// links give an empty list, not nothing.
std::optional<LaneEndPairs> pairs_at(const ReadContext& context, const EndLinks& links,
                                     const core::Road& target, core::End end) {
  LaneEndPairs pairs;
  for (const auto& [own, number] : links) {
    const std::optional<core::LaneId> lane =
        connection_lane(context, target.id, section_at(target, end), number);
    if (!lane) return std::nullopt;
    pairs.emplace_back(own, core::LaneEndpoint{*lane, end});
  }
  return pairs;
}

std::size_t meeting_count(const core::Map& map, const LaneEndPairs& pairs) {
  return static_cast<std::size_t>(
      std::count_if(pairs.begin(), pairs.end(),
                    [&](const LaneEndPair& pair) { return lane_ends_meet(map, pair); }));
}

core::End entry_end(const core::Lane& lane) {
  return lane.direction == core::Direction::Forward ? core::End::Start : core::End::End;
}

double lane_turning(const core::Map& map, const core::Lane& lane) {
  auto samples = core::Curve::sample(lane.centerline, map.metadata.sampling.max_segment_length);
  if (!samples) return 0;
  std::vector<core::Point3> points;
  points.reserve(samples->size());
  for (const core::CurveSample& sample : *samples) points.push_back(sample.point);
  return core::plan_turning(points, kShortestStep);
}

std::optional<double> reading_gap(const core::Map& map, const LaneEndPairs& pairs) {
  std::optional<double> widest;
  for (const auto& [a, b] : pairs) {
    const std::optional<double> gap = core::lane_end_gap(map, a, b);
    // Gaps of 0.4, 12.0 and 3.0 m give 12.0; a pair whose gap cannot be measured is skipped.
    if (gap && !(widest && *widest >= *gap)) widest = gap;
  }
  return widest;
}

std::optional<double> meeting_gap(const core::Map& map, const LaneEndPairs& pairs) {
  return reading_gap(map, meeting_pairs(map, pairs));
}

std::string lanes_apart(const core::Map& map, const LaneEndPairs& pairs) {
  // all_of holds for an empty list, so the emptiness check keeps a reading without pairs out of
  // this case.
  if (!pairs.empty() && std::all_of(pairs.begin(), pairs.end(), same_end)) {
    return "each lane to itself";
  }
  return support::format("lanes {:.1} m apart", reading_gap(map, pairs).value_or(0.0));
}

bool lane_ends_meet(const core::Map& map, const LaneEndPair& pair) {
  const auto& [a, b] = pair;
  const core::Lane* lane_a = map.lanes.get(a.lane);
  const core::Lane* lane_b = map.lanes.get(b.lane);
  if (lane_a == nullptr || lane_b == nullptr || same_end(pair)) return false;
  // Traffic must leave one lane and enter the other: a Forward lane's End with a Backward lane's
  // End passes (exit, entry), two Forward lanes' Ends (both exits) do not.
  if ((a.end == entry_end(*lane_a)) == (b.end == entry_end(*lane_b))) return false;
  const std::optional<double> gap = core::lane_end_gap(map, a, b);
  // Negating <= makes a NaN gap count as not meeting.
  if (!gap || !(*gap <= kLaneEndsMeet)) return false;
  // The two ends of one lane may lie close merely because it is short, so its turning decides; the
  // centre line is sampled only in that case.
  return a.lane != b.lane || lane_turning(map, *lane_a) >= kRoundTurn;
}

std::size_t meeting_reading(const core::Map& map, std::span<const LaneEndPairs> readings) {
  if (readings.empty()) return 0;
  const LaneEndPairs& stated = readings.front();
  const std::size_t stated_count = meeting_count(map, stated);
  const std::optional<double> stated_gap = reading_gap(map, stated);
  const bool together = stated_gap && *stated_gap <= core::kJointTolerance &&
                        std::none_of(stated.begin(), stated.end(), same_end);
  // The stated reading stands when no gap can be measured, and also when all its pairs meet though
  // they lie beyond the joint tolerance.
  if (!stated_gap || together || stated_count == stated.size()) return 0;
  std::size_t chosen = 0;
  std::size_t most = stated_count;
  double closest = 0;
  for (std::size_t k = 1; k < readings.size(); ++k) {
    const std::size_t count = meeting_count(map, readings[k]);
    if (count == 0 || count < most) continue;
    const double gap =
        reading_gap(map, readings[k]).value_or(std::numeric_limits<double>::infinity());
    // A tie with the stated reading leaves it chosen; a tie between two others goes to the smaller
    // gap over all their pairs. With no stated pair meeting, then counts of 1 (gap 12.0) and 1
    // (gap 0.3), chosen goes 0, 1, 2.
    if (count > most || (chosen != 0 && gap < closest)) {
      chosen = k;
      most = count;
      closest = gap;
    }
  }
  return chosen;
}

}  // namespace korvane::opendrive
