/*
 * Checks the make functions that guard map values: each returns either the value unchanged or an
 * error with a kind and a readable message. The limits are tested on both sides, together with NaN
 * and infinity, since plain comparisons treat those differently from ordinary numbers. Where two
 * inputs are wrong at once, the tests also fix which one is reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/map/metadata.hpp"
#include "core/map/values.hpp"

using namespace korvane::core;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(MapValues, SamplingConfigRefusesAllButPositiveFinite) {
  EXPECT_EQ(SamplingConfig::make(2.0).value().max_segment_length, 2.0);
  // The smallest positive double is accepted, so the lower limit is strictly zero with no margin
  // above it.
  EXPECT_TRUE(SamplingConfig::make(std::numeric_limits<double>::denorm_min()).ok());
  for (const double bad : {0.0, -1.0, kInf}) {
    const auto made = SamplingConfig::make(bad);
    ASSERT_FALSE(made.ok()) << bad;
    EXPECT_EQ(made.error(), GeometryError::invalid_sampling(bad));
  }
  const auto nan = SamplingConfig::make(kNaN);
  ASSERT_FALSE(nan.ok());
  // NaN is kept out of the loop above because an error holding NaN would not compare equal to
  // another one. The message is compared instead.
  EXPECT_EQ(nan.error().message(), "the maximum segment length must be positive and finite, got NaN");
  EXPECT_EQ(SamplingConfig{}.max_segment_length, 2.0);
}

TEST(MapValues, GeoOriginChecksLatitudeThenLongitude) {
  // Both limits are inclusive: latitude 90 and longitude -180 pass.
  const auto ok = GeoOrigin::make(90, -180, 0);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value(), (GeoOrigin{90, -180, 0}));

  // In the row with NaN and 200 both values are bad, and latitude wins. NaN fails every ordered
  // comparison, so a test such as lat < -90 || lat > 90 would let it through; the check has to ask
  // whether the value is inside the range.
  const struct {
    double lat, lon;
    ValueRangeError::Kind kind;
  } refused[] = {
      {90.5, 0, ValueRangeError::Kind::LatitudeOutOfRange},
      {0, 200, ValueRangeError::Kind::LongitudeOutOfRange},
      {kNaN, 200, ValueRangeError::Kind::LatitudeOutOfRange},
      {-kInf, 0, ValueRangeError::Kind::LatitudeOutOfRange},
      {0, kNaN, ValueRangeError::Kind::LongitudeOutOfRange},
  };
  for (const auto& c : refused) {
    const auto made = GeoOrigin::make(c.lat, c.lon, 0);
    ASSERT_FALSE(made.ok()) << c.lat << " " << c.lon;
    EXPECT_EQ(made.error().kind, c.kind);
  }
  EXPECT_EQ(GeoOrigin::make(90.5, 0, 0).error().message(),
            "latitude must be within [-90, 90] degrees, got 90.5");
  EXPECT_EQ(GeoOrigin::make(0, 200, 0).error().message(),
            "longitude must be within [-180, 180] degrees, got 200");
}

TEST(MapValues, WidthAndSpeedArePositiveAndFinite) {
  EXPECT_EQ(PositiveWidth::make(3.5).value().value, 3.5);
  EXPECT_EQ(SpeedLimit::make(50 / 3.6).value().value, 50 / 3.6);
  for (const double bad : {0.0, -1.0, kInf, kNaN}) {
    // Width and speed share one error type, so the kind is what tells a caller which value was
    // refused.
    EXPECT_EQ(PositiveWidth::make(bad).error().kind, ValueRangeError::Kind::NonPositiveWidth);
    EXPECT_EQ(SpeedLimit::make(bad).error().kind, ValueRangeError::Kind::NonPositiveSpeed);
  }
  EXPECT_EQ(SpeedLimit::make(-1).error().message(), "a speed limit must be greater than zero, got -1");
}
