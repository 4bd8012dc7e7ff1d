/*
 * Cuts a road's pavement edges into the pieces that lie on the ground. A road without structure
 * spans takes the plain path through road_edges. Otherwise edge_profile builds one list of
 * stations with their edge points, and road_outline walks it once, closing a piece wherever a span
 * begins. The walk relies on the profile running in the road's order, and all station comparisons
 * share one tolerance, so a station at a span's limit is treated alike throughout.
 */
#include "environment/land/road_outline.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "core/map/queries.hpp"
#include "core/structure/linked_road.hpp"

namespace korvane::environment {

namespace {

// Stations this near are one; a station this near a span's end is not inside it.
constexpr double kStationTolerance = 1e-6;

// Left and right points of one station are held together, so a cut always falls on both edges at
// once.
struct ProfileEntry {
  double station = 0;
  EdgePointPair edges;
};

// Neighbouring sections both yield the station where they meet: sections 0 to 50 and 50 to 100
// each give 50. The entry already stored stays, so the earlier section's edges win there.
void append_entry(std::vector<ProfileEntry>& profile, double station, EdgePointPair edges) {
  if (!profile.empty() && std::fabs(station - profile.back().station) < kStationTolerance) return;
  profile.push_back({station, edges});
}

// The sample stations s with first ≤ s ≤ last, in order. Samples in station order are searched
// from the first in range rather than scanned whole.
void section_stations(std::span<const core::CurveSample> samples, bool ascending, double first,
                      double last, std::vector<double>& out) {
  out.clear();
  if (!ascending) {
    for (const core::CurveSample& sample : samples) {
      if (first <= sample.station && sample.station <= last) out.push_back(sample.station);
    }
    return;
  }
  // The binary search is valid only for ordered stations, which is why the caller checks the order
  // first. Samples 0, 10, 20, 30 with limits 10 and 20 yield 10 and 20.
  auto it = std::lower_bound(
      samples.begin(), samples.end(), first,
      [](const core::CurveSample& sample, double s) { return sample.station < s; });
  for (; it != samples.end() && it->station <= last; ++it) out.push_back(it->station);
}

// The edges at the road's sample stations, section by section; a section that cannot be sampled
// or posed at every station is passed over.
std::optional<std::vector<ProfileEntry>> edge_profile(const core::Map& map,
                                                      const core::Road& road,
                                                      PavementLines lines) {
  auto samples = core::road_samples(map, road.id);
  if (!samples) return std::nullopt;
  const double step = map.metadata.sampling.max_segment_length;
  // NaN stations count as out of order.
  const bool ascending =
      std::adjacent_find(samples->begin(), samples->end(),
                         [](const core::CurveSample& a, const core::CurveSample& b) {
                           return !(a.station <= b.station);
                         }) == samples->end();
  std::vector<ProfileEntry> profile;
  std::vector<double> stations;
  for (std::uint64_t k = 0; k < road.sections.size(); ++k) {
    const auto section = section_edges(map, road.id, k, lines);
    if (!section) continue;
    // Widened at both ends so that rounding does not lose a station on the section's limit; the
    // repeats this brings are dropped by append_entry.
    section_stations(*samples, ascending, section->start - kStationTolerance,
                     section->end + kStationTolerance, stations);
    // With equal counts, the i-th boundary point is taken as the one at the i-th station.
    // Otherwise the points are set out again from the road's frame.
    if (section->left.size() == stations.size() && section->right.size() == stations.size()) {
      for (std::size_t i = 0; i < stations.size(); ++i) {
        append_entry(profile, stations[i], {section->left[i], section->right[i]});
      }
      continue;
    }
    const std::vector<EdgePointPair> pairs =
        edge_points_at_stations(map, road, stations, step, lines);
    // A shorter list cannot be matched back to its stations, so the whole section is left out
    // rather than paired wrongly.
    if (pairs.size() < stations.size()) continue;
    for (std::size_t i = 0; i < stations.size(); ++i) {
      append_entry(profile, stations[i], pairs[i]);
    }
  }
  return profile;
}

// The span is narrowed by the tolerance: for a span from 100 to 150, stations 100 and 150 are not
// inside and remain as end points of the ground on either side.
bool strictly_inside_span(const core::Road& road, double s) {
  for (const core::StructureSpan& span : road.structure.spans) {
    if (span.from + kStationTolerance < s && s < span.to - kStationTolerance) return true;
  }
  return false;
}

bool at_span_start(const core::Road& road, double s) {
  for (const core::StructureSpan& span : road.structure.spans) {
    if (std::fabs(s - span.from) <= kStationTolerance) return true;
  }
  return false;
}

}  // namespace

// With stations 0, 10, 20, 30, 40 and a span from 10 to 30, the pieces are 0 to 10 and 30 to 40:
// station 10 closes the first, 20 is left out and 30 opens the second.
std::vector<RoadEdges> road_outline(const core::Map& map, const core::Road& road,
                                    PavementLines lines) {
  if (core::linked_road_on_structure(map, road.id)) return {};
  if (road.structure.spans.empty()) return {road_edges(map, road.id, lines)};
  const auto profile = edge_profile(map, road, lines);
  if (!profile) return {};

  std::vector<RoadEdges> pieces;
  RoadEdges current;
  // Testing the left edge is enough, since both edges grow together. Calling this with nothing
  // gathered is harmless, as happens at each further station inside a span.
  const auto store = [&] {
    if (current.left.size() >= 2) pieces.push_back(std::move(current));
    current = RoadEdges{};
  };
  for (const ProfileEntry& entry : *profile) {
    if (strictly_inside_span(road, entry.station)) {
      store();
      continue;
    }
    current.left.push_back(entry.edges.left);
    current.right.push_back(entry.edges.right);
    // Needed for a span with no station strictly inside it: with stations 0, 10, 20, 30 and a span
    // from 10 to 20, the piece would otherwise run on across the structure.
    if (at_span_start(road, entry.station)) store();
  }
  store();
  return pieces;
}

}  // namespace korvane::environment
