// The cut or fill slope from one point of a pavement edge outwards to the ground.
#pragma once

#include <cstdint>
#include <cstddef>
#include <span>

#include "core/geometry/point.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "environment/land/ground_model.hpp"

namespace korvane::environment {

enum class SlopeKind : std::uint8_t { Cut, Fill, None };

struct SlopeSample {
  core::Point3 point;  // where the slope meets the ground (the edge point for None)
  SlopeKind kind = SlopeKind::None;

  friend bool operator==(const SlopeSample&, const SlopeSample&) = default;
};

// The slope from edge[i] outwards: along the edge's plan normal at i (from the point before
// to the point after), to the left for `side` +1 and to the right for −1. None within 0.3 m of
// the ground; otherwise the probe walks out in 0.5 m steps, a fill falling 1 in 1.8 and a cut
// rising 1 in 1.2, to the first step where the ground reaches the slope: the slope point
// there, or None when it is no more than 0.75 m out in plan. Also None when the ground is not
// met within 80 m, or when, beyond the first metre, a segment of `road_edges` passes within
// 0.5 m of the probe first. The edge has at least two points.
SlopeSample trace_slope(std::span<const core::Point3> edge, std::size_t i, double side,
                        const GroundModel& ground, const core::SpatialGrid& road_edges);

}  // namespace korvane::environment
