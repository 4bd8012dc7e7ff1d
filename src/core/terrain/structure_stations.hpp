// The stations along a stretch of road a structure carries, each with the road's frame and
// outer edges, for the meshes drawn along it.
#pragma once

#include <cstdint>
#include <optional>

#include "core/geometry/frames.hpp"
#include "core/map/map.hpp"
#include "core/map/road_frame.hpp"

namespace korvane::core {

// One station of a span: the carried road's frame there and the lateral offsets, along the
// frame's left vector, of the road's left and right outer lane edges.
struct SpanSample {
  Frame frame;
  double left_edge = 0;
  double right_edge = 0;

  friend bool operator==(const SpanSample&, const SpanSample&) = default;
};

// Steps through the n + 1 stations from + k·(to − from)/n, k = 0 … n, of a span, with
// n = max(⌈(to − from)/2⌉, 1): stations at most 2 m apart, both ends included. A station
// where the frame (at the map's sampling step) or the edges cannot be had is skipped; a road
// the map does not hold gives nothing. The map must outlive the walk.
class StructureStationIter {
 public:
  StructureStationIter(const Map& map, const RoadSpan& span);

  std::optional<SpanSample> next();

 private:
  const Map* map_;
  const Road* road_;
  std::optional<RoadFrameLocator> frames_;
  double from_;
  double to_;
  std::uint64_t n_;
  std::uint64_t k_ = 0;
  bool done_ = false;
};

}  // namespace korvane::core
