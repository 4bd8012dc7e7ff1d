/*
 * Sets one field of an otherwise default map's metadata at a time and compares the full list of
 * issue sentences from validate. The cases sit on and just past the limits of the origin's
 * latitude and of the sampling step, with NaN as a value that brings no issue in either place.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"

namespace korvane::core {
namespace {

using fixtures::validate;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

struct OriginCase {
  Projection projection;
  double latitude;
  std::vector<std::string> issues;
};

TEST(ValidateMetadata, ProjectionsAreUndefinedBeyondEightyFourDegrees) {
  const std::vector<OriginCase> cases = {
      {Projection::Utm, 84.0, {}},
      {Projection::Utm, -84.0, {}},
      {Projection::Utm, 84.000001,
       {"invalid coordinate metadata: utm is undefined beyond 84 degrees of latitude; the origin "
        "is at 84.000001"}},
      {Projection::Mgrs, -85.5,
       {"invalid coordinate metadata: mgrs is undefined beyond 84 degrees of latitude; the origin "
        "is at -85.5"}},
      {Projection::LocalCartesian, 89, {}},
      {Projection::Utm, kNan, {}},
  };
  // Exactly 84 degrees passes on both sides of the equator and 84.000001 does not, so the limit
  // itself is allowed. The local projection has no such limit and accepts 89.
  for (const OriginCase& c : cases) {
    Map map;
    map.metadata.projection = c.projection;
    map.metadata.origin.latitude = c.latitude;
    EXPECT_EQ(validate(map), c.issues) << c.latitude;
  }
}

TEST(ValidateMetadata, SamplingStepMustBePositive) {
  const std::string sentence =
      "invalid coordinate metadata: the sampling step must be a positive number of metres";
  for (const double step : {0.0, -0.0, -2.0}) {
    Map map;
    map.metadata.sampling.max_segment_length = step;
    EXPECT_EQ(validate(map), std::vector<std::string>{sentence}) << step;
  }
  // NaN is neither positive nor at or below zero. A check written as "not greater than zero" would
  // report it and fail here.
  Map map;
  map.metadata.sampling.max_segment_length = kNan;
  EXPECT_EQ(validate(map), std::vector<std::string>{});
}

TEST(ValidateMetadata, EmptyMapHasNoIssues) { EXPECT_EQ(validate(Map{}), std::vector<std::string>{}); }

}  // namespace
}  // namespace korvane::core
