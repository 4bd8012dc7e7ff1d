/*
 * Turns a station on a road into a frame: the reference line is sampled at s, a frame is built
 * from the sample's point and tangent, and that frame is rolled by the superelevation at the same
 * s. The free function and the locator differ only in where the sample comes from; both finish in
 * frame_of.
 */
#include "core/map/road_frame.hpp"

#include "support/fault.hpp"

namespace korvane::core {

namespace {

support::Result<Frame, GeometryError> frame_of(const Road& road, double s,
                                               const support::Result<CurveSample, GeometryError>& sample) {
  // A failed sample has no point or tangent to read, so its error is passed on before the frame is
  // tried.
  if (!sample) return support::fail(sample.error());
  auto frame = frame_from_tangent(sample->point, sample->tangent);
  if (!frame) return support::fail(frame.error());
  return roll_frame(*frame, Poly3Profile::value_at(road.superelevation, s));
}

void assert_superelevation(const Road& road) {
  KORVANE_ASSERT(!road.superelevation.pieces.empty(),
                 "a road's superelevation profile is never empty");
}

}  // namespace

support::Result<Frame, GeometryError> road_frame_at(const Road& road, double s,
                                                    double max_segment_length) {
  assert_superelevation(road);
  return frame_of(road, s, Curve::sample_at(road.reference_line, s, max_segment_length));
}

RoadFrameLocator::RoadFrameLocator(const Road& road, double max_segment_length)
    : road_(&road), line_(road.reference_line, max_segment_length) {}

support::Result<Frame, GeometryError> RoadFrameLocator::frame_at(double s) const {
  assert_superelevation(*road_);
  return frame_of(*road_, s, line_.sample_at(s));
}

support::Result<CurveSample, GeometryError> RoadFrameLocator::sample_at(double s) const {
  return line_.sample_at(s);
}

}  // namespace korvane::core
