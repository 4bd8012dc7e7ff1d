// The point of a road's centre samples nearest a point in plan.
#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/structure/segment_index.hpp"
#include "core/structure/station_point.hpp"
#include "support/result.hpp"

namespace korvane::core {

// The point of the centre samples nearest (x, y) in plan, as its station and height: on the
// first stretch between two samples that comes nearest, or the first sample's when there is no
// stretch; TooFewPoints (got 0) without samples.
support::Result<std::pair<double, double>, GeometryError> project_on_centre(
    const std::vector<StationPoint>& centre, double x, double y);

// project_on_centre for many points against one chain of samples: long chains are indexed
// once, and each point meets only the stretches near it, with the same answers. The samples
// must outlive the projector.
class CentreProjector {
 public:
  explicit CentreProjector(std::span<const StationPoint> centre);

  support::Result<std::pair<double, double>, GeometryError> project(double x, double y) const;

 private:
  std::span<const StationPoint> centre_;
  std::optional<SegmentIndex> index_;  // for a long chain of usable points
  double scale_ = 0;                   // the largest coordinate magnitude of the chain
};

}  // namespace korvane::core
