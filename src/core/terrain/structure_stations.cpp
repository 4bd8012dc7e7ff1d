#include "core/terrain/structure_stations.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/road_frame.hpp"
#include "support/saturating_cast.hpp"

namespace korvane::core {

namespace {

// Stations at most this far apart.
constexpr double kStationStep = 2.0;

struct OuterEdges {
  double left = 0;
  double right = 0;
};

// The lane offset at s plus the widths of the lanes of the section in force there on the
// left, minus those on the right; none before the first section. (The structure layout keeps
// the same rule in road_edge_offsets_at, a layer this one may not read.)
std::optional<OuterEdges> outer_edges(const Map& map, const Road& road, double s) {
  const CrossSection* section = nullptr;
  for (const CrossSection& candidate : road.sections) {
    if (candidate.station <= s + kPointEpsilon) section = &candidate;
  }
  if (!section) return std::nullopt;
  const double offset = Poly3Profile::value_at(road.lane_offset, s);
  OuterEdges edges{offset, offset};
  for (const LaneId& id : section->lanes) {
    const Lane* lane = map.lanes.get(id);
    if (!lane) continue;
    const double width = WidthProfile::width_at(lane->width, s);
    if (lane->side == Side::Right) {
      edges.right -= width;
    } else {
      edges.left += width;
    }
  }
  return edges;
}

}  // namespace

StructureStationIter::StructureStationIter(const Map& map, const RoadSpan& span)
    : map_(&map),
      road_(map.roads.get(span.road)),
      from_(span.from),
      to_(span.to),
      n_(std::max<std::uint64_t>(
          support::saturating_cast<std::uint64_t>(std::ceil((span.to - span.from) / kStationStep)),
          1)) {
  if (road_) frames_.emplace(*road_, map.metadata.sampling.max_segment_length);
}

std::optional<SpanSample> StructureStationIter::next() {
  if (!road_) return std::nullopt;
  while (!done_) {
    const double s = from_ + static_cast<double>(k_) * (to_ - from_) / static_cast<double>(n_);
    if (k_ == n_) {
      done_ = true;
    } else {
      ++k_;
    }
    auto frame = frames_->frame_at(s);
    if (!frame) continue;
    const auto edges = outer_edges(*map_, *road_, s);
    if (!edges) continue;
    return SpanSample{*frame, edges->left, edges->right};
  }
  return std::nullopt;
}

}  // namespace korvane::core
