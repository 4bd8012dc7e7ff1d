/*
 * Pins the two texts that geometry errors and value range errors can give: a sentence from
 * message() and a compact form from debug() that names the kind and the values it carries. Each
 * test builds its errors through their named factories in a table, then compares both texts
 * exactly. A change of wording or of number format therefore fails here first-hand, and tests
 * elsewhere that expect the same sentences depend on it too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/errors/geometry_error.hpp"
#include "core/errors/value_range_error.hpp"

using namespace korvane::core;

TEST(GeometryErrors, DisplayAndDebug) {
  // The two texts format numbers differently. A gap of 0.25 has six decimals in the message and
  // stays 0.25 in debug; a sampling of 0.0 reads 0 in the message and 0.0 in debug. NaN is spelled
  // the same in both.
  const struct {
    GeometryError error;
    const char* message;
    const char* debug;
  } cases[] = {
      {GeometryError::zero_length_vector(), "a zero-length vector does not define a direction",
       "ZeroLengthVector"},
      {GeometryError::vertical_tangent(), "a vertical tangent has no road local frame",
       "VerticalTangent"},
      {GeometryError::no_horizontal_extent(), "the curve has no extent in the horizontal plane",
       "NoHorizontalExtent"},
      {GeometryError::too_few_points(1), "a polyline needs at least 2 distinct points, got 1",
       "TooFewPoints { got: 1 }"},
      {GeometryError::non_finite_coordinate(), "a coordinate was not finite",
       "NonFiniteCoordinate"},
      {GeometryError::disjoint_segments(0.25),
       "consecutive pieces of a composite curve are 0.250000 m apart; each piece has to start "
       "where the last one ended",
       "DisjointSegments { gap: 0.25 }"},
      {GeometryError::invalid_sampling(-0.5),
       "the maximum segment length must be positive and finite, got -0.5",
       "InvalidSampling { max_segment_length: -0.5 }"},
      {GeometryError::invalid_sampling(0.0),
       "the maximum segment length must be positive and finite, got 0",
       "InvalidSampling { max_segment_length: 0.0 }"},
      {GeometryError::invalid_sampling(NAN),
       "the maximum segment length must be positive and finite, got NaN",
       "InvalidSampling { max_segment_length: NaN }"},
      {GeometryError::zero_area(), "the ring encloses no area, so it is a line and not a polygon",
       "ZeroArea"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.message(), c.message);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
}

TEST(ValueRangeErrors, DisplayAndDebug) {
  // The value stands in plain parentheses, without the field name that geometry errors print.
  // Whole numbers again gain ".0" in debug only: -10 becomes -10.0, while 91.5 reads alike in
  // both.
  const struct {
    ValueRangeError error;
    const char* message;
    const char* debug;
  } cases[] = {
      {ValueRangeError::non_positive_width(0), "a lane width must be greater than zero, got 0",
       "NonPositiveWidth(0.0)"},
      {ValueRangeError::non_positive_width(-1), "a lane width must be greater than zero, got -1",
       "NonPositiveWidth(-1.0)"},
      {ValueRangeError::non_positive_speed(-10), "a speed limit must be greater than zero, got -10",
       "NonPositiveSpeed(-10.0)"},
      {ValueRangeError::latitude_out_of_range(91.5),
       "latitude must be within [-90, 90] degrees, got 91.5", "LatitudeOutOfRange(91.5)"},
      {ValueRangeError::longitude_out_of_range(-180.25),
       "longitude must be within [-180, 180] degrees, got -180.25",
       "LongitudeOutOfRange(-180.25)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.message(), c.message);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
}
