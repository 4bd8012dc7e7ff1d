// The bridges and tunnels as the land sees them: each structure's plan outline and the points
// of the roads it carries, indexed for the questions the land's nodes ask.
#pragma once

#include <limits>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/ring_index.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "core/map/map.hpp"

namespace korvane::environment {

// A point of a carried road at a station of its span.
struct SpanSample {
  bool end = false;  // the span's first or last station
  // Out of the structure along the road: the tangent reversed at the first station, the
  // tangent at the last; meaningless when `end` is false.
  core::PlanPoint direction;
  core::Point3 point;  // on the carried road's reference line
  bool interior = false;  // at least the span margin from both ends of its span
};

inline constexpr double kZoneOutlineCell = 20.0;
inline constexpr double kZoneSampleCell = 40.0;

struct StructureZone {
  bool bridge = false;  // false: a tunnel
  double depth = 0;     // a bridge's deck depth + 0.5; a tunnel's clear height + lining + 1
  std::vector<core::PlanPoint> ring;
  core::RingIndex ring_index;  // the ring, for the even-odd test
  std::vector<SpanSample> samples;
  core::SpatialGrid outline_index{kZoneOutlineCell};  // the ring's sides, closed
  core::CellGrid<std::uint32_t> sample_index{kZoneSampleCell};  // sample positions
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();
};

// The samples of one span at stations k·L/n + from, k = 0 … n, with L = to − from and
// n = max(⌈L/2⌉, 1), sampled on the road's reference line at the map's step; a station the
// line cannot be sampled at gives none. The span margin is min(L/3, 10) (10 when L is not a
// number). Nothing when the map does not hold the road.
std::vector<SpanSample> span_samples(const core::Map& map, const core::RoadSpan& span);

// One zone per structure of the map, in order, less those whose spans gave no sample.
std::vector<StructureZone> structure_zones(const core::Map& map);

}  // namespace korvane::environment
