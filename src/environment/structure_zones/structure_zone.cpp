/*
 * Prepares a StructureZone for each structure that has road samples: its plan ring, bounding box
 * and depth, with indexes over the ring's sides and over the samples. span_samples walks one
 * carried span and yields points with directions; structure_zones joins the samples of all the
 * spans and indexes them by position.
 */
#include "environment/structure_zones/structure_zone.hpp"

#include <cmath>
#include <cstdint>
#include <variant>

#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/curve_locator.hpp"
#include "core/terrain/plan_bounds.hpp"

namespace korvane::environment {

namespace {

// The farthest a span margin reaches in from either end.
constexpr double kMaxSpanMargin = 10.0;

// A bridge deck 1.5 deep gives 2.0; a tunnel 5.0 high with a lining of 0.6 gives 6.6.
double zone_depth(const core::StructureKind& kind) {
  if (const auto* bridge = std::get_if<core::Bridge>(&kind)) return bridge->deck_depth + 0.5;
  const auto& tunnel = std::get<core::Tunnel>(kind);
  return tunnel.clear_height + tunnel.lining + 1.0;
}

}  // namespace

std::vector<SpanSample> span_samples(const core::Map& map, const core::RoadSpan& span) {
  std::vector<SpanSample> out;
  const core::Road* road = map.roads.get(span.road);
  if (!road) return out;
  const double step = map.metadata.sampling.max_segment_length;
  const double length = span.to - span.from;
  // A third of the length keeps the two margins from meeting on a short span: 12 long gives 4,
  // while 60 long is capped at 10.
  const double margin = std::fmin(length / 3, kMaxSpanMargin);
  // Steps are at most 2 long: a length of 7 gives ceil(3.5) = 4 steps of 1.75. The floor of 1
  // keeps the division below from being by zero when the length is 0.
  const std::uint64_t n = core::to_count(std::fmax(std::ceil(length * 0.5), 1.0));
  const core::CurveLocator along(road->reference_line, step);
  for (std::uint64_t k = 0;; ++k) {
    const double station = (static_cast<double>(k) * length) / static_cast<double>(n) + span.from;
    // A station the locator has no sample for is passed over, so an end sample can be absent.
    if (auto sample = along.sample_at(station)) {
      const bool first = k == 0;
      const bool end = first || k == n;
      const core::Point3& t = sample->tangent;
      // The first direction is turned round, so that both ends point out of the span. The last
      // field marks samples inside the margins: for a span from 10 to 17 the margin is about 2.33,
      // and only station 13.5 qualifies.
      out.push_back({end,
                     first ? core::PlanPoint{-t.x, -t.y} : core::PlanPoint{t.x, t.y},
                     sample->point,
                     span.from + margin <= station && span.to - margin >= station});
    }
    // Tested after the sample is taken, so that the far end is included: 4 steps visit 5 stations.
    if (k == n) break;
  }
  return out;
}

std::vector<StructureZone> structure_zones(const core::Map& map) {
  std::vector<StructureZone> zones;
  for (const core::Structure& structure : map.structures) {
    StructureZone zone;
    zone.bridge = std::holds_alternative<core::Bridge>(structure.kind);
    zone.depth = zone_depth(structure.kind);
    core::PlanBounds box;
    for (const core::Point3& p : structure.outline.ring) {
      zone.ring.push_back({p.x, p.y});
      box.add(p.x, p.y);
    }
    zone.min_x = box.min_x;
    zone.min_y = box.min_y;
    zone.max_x = box.max_x;
    zone.max_y = box.max_y;
    const std::size_t sides = zone.ring.size();
    // The remainder closes the ring: with 4 corners, side 3 runs from corner 3 back to corner 0.
    for (std::size_t k = 0; k < sides; ++k) {
      zone.outline_index.insert_segment(zone.ring[k], zone.ring[(k + 1) % sides]);
    }
    zone.ring_index = core::RingIndex(std::span<const core::PlanPoint>(zone.ring));
    for (const core::RoadSpan& span : structure.carries) {
      std::vector<SpanSample> samples = span_samples(map, span);
      zone.samples.insert(zone.samples.end(), samples.begin(), samples.end());
    }
    // A structure without samples gets no zone, so positions in the result need not match those in
    // the map's structures.
    if (zone.samples.empty()) continue;
    for (std::size_t k = 0; k < zone.samples.size(); ++k) {
      const core::Point3& p = zone.samples[k].point;
      // The key is the sample's position in `zone.samples`, which must not be reordered
      // afterwards.
      zone.sample_index.insert(static_cast<std::uint32_t>(k), p.x, p.y, p.x, p.y);
    }
    zones.push_back(std::move(zone));
  }
  return zones;
}

}  // namespace korvane::environment
