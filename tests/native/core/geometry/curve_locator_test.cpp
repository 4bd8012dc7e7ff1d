// A curve located once answers every station exactly as Curve::sample_at does, bit for bit,
// whatever its kind, and a road located once gives road_frame_at's frames.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/geometry/curve_locator.hpp"
#include "core/map/road_frame.hpp"
#include "fixtures/curves.hpp"

namespace korvane::core {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Comparing the bit patterns is stricter than comparing doubles: 0.0 and -0.0 count as different,
// and a NaN equals a NaN with the same bits, which == would refuse.
std::vector<std::uint64_t> bits(const Point3& p) {
  return {std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y),
          std::bit_cast<std::uint64_t>(p.z)};
}

// ASSERT stops here when just one side failed, since the lines below would otherwise read a value
// or an error that is not there. It leaves only this function, so the caller's loop goes on to its
// next station.
void expect_same(const support::Result<CurveSample, GeometryError>& located,
                 const support::Result<CurveSample, GeometryError>& direct) {
  ASSERT_EQ(located.ok(), direct.ok());
  if (!direct.ok()) {
    EXPECT_EQ(located.error(), direct.error());
    return;
  }
  EXPECT_EQ(std::bit_cast<std::uint64_t>(located->station),
            std::bit_cast<std::uint64_t>(direct->station));
  EXPECT_EQ(bits(located->point), bits(direct->point));
  EXPECT_EQ(bits(located->tangent), bits(direct->tangent));
}

// Stations before, at and between every sample, and past the end; not a number where the
// curve has no arc or clothoid to evaluate there.
std::vector<double> stations_of(const Curve& curve, double step, bool not_a_number) {
  std::vector<double> stations{-5, 0, 1e-12};
  if (not_a_number) stations.push_back(kNaN);
  // A curve that cannot be sampled, such as the one-point polyline, adds nothing here and is asked
  // only for the stations above, where both sides must give the same error.
  if (auto samples = Curve::sample(curve, step)) {
    for (std::size_t i = 0; i < samples->size(); ++i) {
      const double s = (*samples)[i].station;
      stations.push_back(s);
      // The very next double after a sample shows whether both sides change pieces at exactly the
      // same station.
      stations.push_back(std::nextafter(s, kInf));
      if (i + 1 < samples->size()) stations.push_back((s + (*samples)[i + 1].station) / 2);
    }
    // Sampling can succeed with no samples, and back() on an empty vector is undefined.
    if (!samples->empty()) stations.push_back(samples->back().station + 7);
  }
  return stations;
}

TEST(CurveLocator, AnswersAsSampleAtForEveryKind) {
  const double step = 2.0;
  const Curve bezier{Bezier3::make({0, 0, 0}, {10, 0, 1}, {20, 10, 2}, {20, 20, 3}, step).value()};
  // Equal stations where the polyline climbs straight up.
  const Curve polyline =
      fixtures::polyline({{0, 0, 0}, {3, 4, 0}, {3, 4, 2}, {10, 4, 2}, {10, 9, 1}});
  const Curve straight_parts{CompositeCurve{
      {fixtures::line({-10, 0, 0}, {0, 0, 0}), bezier,
       fixtures::polyline({{20, 20, 3}, {20, 30, 3}, {25, 35, 4}})}}};
  // A composite is itself the first piece here, so the search for a station has to go down two
  // levels. The arc sets out at 0.785 rad, about 45 degrees, the direction of the (5, 5) step that
  // ends the piece before it.
  const Curve composite{CompositeCurve{
      {straight_parts, fixtures::arc(15, 0.05, {25, 35, 4}, 0.785),
       fixtures::line({35.4, 44.1, 4}, {60, 44, 4})}}};
  const struct {
    const char* kind;
    Curve curve;
    bool not_a_number;
  } cases[] = {
      {"line", fixtures::line({0, 0, 0}, {30, 40, 5}), true},
      {"arc", fixtures::arc(20, 0.1), false},
      {"clothoid", Curve{Clothoid3{{0, 0, 0}, 0.3, 0, 0.05, 40, 2}}, false},
      {"bezier", bezier, true},
      {"polyline", polyline, true},
      {"composite without arcs", straight_parts, true},
      {"nested composite", composite, false},
      {"empty composite", Curve{CompositeCurve{}}, true},
      {"one-point polyline", fixtures::polyline({{1, 1, 1}}), true},
      {"degenerate line", fixtures::line({1, 1, 1}, {1, 1, 1}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // One locator serves every station of its curve, while sample_at starts from the curve anew
    // each time.
    const CurveLocator located(c.curve, step);
    for (const double s : stations_of(c.curve, step, c.not_a_number)) {
      SCOPED_TRACE(s);
      expect_same(located.sample_at(s), Curve::sample_at(c.curve, s, step));
    }
  }
}

TEST(RoadFrameLocator, GivesRoadFrameAtsFramesAndTheReferenceLinesSamples) {
  Road road;
  road.reference_line = fixtures::polyline({{0, 0, 0}, {50, 5, 1}, {100, 0, 2}, {150, 20, 2}});
  road.superelevation = Poly3Profile{{Poly3Piece{0, 0.02, 0.001, 0, 0}}};
  const RoadFrameLocator located(road, 2.0);
  // The first and last stations lie off the road's ends. 50.249... is the root of 50² + 5², the
  // plan distance to the second vertex, so that station falls on a joint between two segments.
  for (const double s : {-1.0, 0.0, 25.0, 50.24937810560445, 120.0, 200.0}) {
    SCOPED_TRACE(s);
    const auto a = located.frame_at(s);
    const auto b = road_frame_at(road, s, 2.0);
    // Both results must hold a frame before they are dereferenced below.
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(*a, *b);
    expect_same(located.sample_at(s), Curve::sample_at(road.reference_line, s, 2.0));
  }
}

}  // namespace
}  // namespace korvane::core
