/*
 * Checks how a project's land is switched on and off: on, the settings are checked and stored as
 * the project's ground; off, the stored ones are dropped. One project runs through all the steps,
 * so the settings stored first are what each refusal must leave in place.
 */
#include "project/land_edits.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "fixtures/descriptions.hpp"

namespace korvane::core {
namespace {

using environment::GroundSettings;

TEST(ProjectLandEdits, EnabledChecksDisabledDrops) {
  Project project = read_project(Map{});
  const GroundSettings settings{.cell = 5, .relief = 0, .seed = 3};
  ASSERT_TRUE(generate_land(project, true, settings));
  EXPECT_EQ(project.ground, settings);

  // A refusal leaves the settings as they were.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    GroundSettings settings;
    const char* message;
  };
  // Each case spoils one field, and the message names that field with the value given.
  const Case cases[] = {
      {{.cell = 0}, "ground.cell must be a positive number, not 0"},
      {{.cell = 5, .wavelength = -1}, "ground.wavelength must be a positive number, not -1"},
      {{.relief = -2}, "ground.relief cannot be negative, not -2"},
      {{.margin = inf}, "ground.margin must be finite, not inf"},
  };
  for (const Case& c : cases) {
    auto refused = generate_land(project, true, c.settings);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), c.message);
    EXPECT_EQ(project.ground, settings);
  }

  // Off, the settings given are not looked at.
  ASSERT_TRUE(generate_land(project, false, GroundSettings{.cell = 0}));
  // A cell of 0, refused above, passes here.
  EXPECT_EQ(project.ground, std::nullopt);
}

}  // namespace
}  // namespace korvane::core
