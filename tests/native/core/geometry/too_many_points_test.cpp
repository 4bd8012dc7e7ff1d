/*
 * Checks that the error for a curve sampled into too many points states the count, the limit and
 * the remedy, while its debug form carries only the count.
 */
#include <gtest/gtest.h>

#include "core/errors/geometry_error.hpp"

using namespace korvane::core;

TEST(GeometryErrors, TooManyPointsSaysWhatToChange) {
  const auto error = GeometryError::too_many_points(5000001);
  EXPECT_EQ(error.message(),
            "sampling the curve would make 5000001 points, more than the limit of 1000000; use a "
            "longer maximum segment length");
  EXPECT_EQ(error.debug(), "TooManyPoints { got: 5000001 }");
}
