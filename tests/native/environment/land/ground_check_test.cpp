/*
 * Runs check_ground_settings over a table of settings and compares the refusal text, where an
 * empty text means accepted. The table fixes the limits of each setting and which fault is
 * reported when several are present.
 */
#include "environment/land/ground_check.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace korvane::environment;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares false with everything, so a check written as "refuse if below zero" would let it
// through; the NaN cases guard against that.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string refusal(const GroundSettings& s) {
  auto r = check_ground_settings(s);
  return r ? "" : r.error().message();
}

TEST(GroundSettingsCheck, Refusals) {
  struct Case {
    GroundSettings settings;
    const char* message;
  };
  // Fields not named keep their defaults, so a row fails just for what it sets. The tiny cell is
  // the smallest positive double: anything above zero passes. Minus infinity is reported as
  // negative, not as unbounded.
  const Case cases[] = {
      {{}, ""},
      {{.cell = 5e-324}, ""},
      {{.margin = 0, .relief = 0}, ""},
      // cell is reported first even when spacing and wavelength are bad too.
      {{.cell = 0, .spacing = -1, .wavelength = kNaN},
       "ground.cell must be a positive number, not 0"},
      {{.spacing = kNaN, .wavelength = 0}, "ground.spacing must be a positive number, not NaN"},
      {{.wavelength = kInf}, "ground.wavelength must be a positive number, not inf"},
      {{.margin = -1, .cell = 0}, "ground.cell must be a positive number, not 0"},
      {{.margin = -1}, "ground.margin cannot be negative, not -1"},
      {{.margin = kNaN}, "ground.margin cannot be negative, not NaN"},
      {{.relief = -kInf}, "ground.relief cannot be negative, not -inf"},
      {{.margin = 1, .relief = -2}, "ground.relief cannot be negative, not -2"},
      // Unbounded land is refused rather than built.
      {{.margin = kInf}, "ground.margin must be finite, not inf"},
      {{.relief = kInf}, "ground.relief must be finite, not inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.settings), c.message);
}

}  // namespace
