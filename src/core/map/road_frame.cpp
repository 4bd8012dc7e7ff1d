#include "core/map/road_frame.hpp"

#include "support/fault.hpp"

namespace korvane::core {

support::Result<Frame, GeometryError> road_frame_at(const Road& road, double s,
                                                    double max_segment_length) {
  KORVANE_ASSERT(!road.superelevation.pieces.empty(),
                 "a road's superelevation profile is never empty");
  auto sample = Curve::sample_at(road.reference_line, s, max_segment_length);
  if (!sample) return support::fail(sample.error());
  auto frame = frame_from_tangent(sample->point, sample->tangent);
  if (!frame) return support::fail(frame.error());
  return roll_frame(*frame, Poly3Profile::value_at(road.superelevation, s));
}

}  // namespace korvane::core
