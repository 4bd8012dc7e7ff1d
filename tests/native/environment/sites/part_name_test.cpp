/*
 * Checks how a part's name becomes its land cover identifier, and that a name without letters or
 * digits is refused.
 */
#include "environment/sites/part_name.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace korvane::environment;

namespace {

TEST(PartName, LandCoverAndRefusal) {
  // Outer spaces are dropped, the double space becomes one underscore and capitals are lowered.
  EXPECT_EQ(part_land_cover_id(" North  Pit ").text(), "landcover/land/north_pit");
  EXPECT_EQ(part_land_cover_id("waste dump").text(), "landcover/land/waste_dump");
  EXPECT_TRUE(check_part_name("North Pit"));
  struct Case {
    const char* name;
    const char* message;
  };
  // The message escapes the name it quotes, so a tab shows as \t.
  const Case cases[] = {
      {"!!", "\"!!\" has nothing to name a part's features after: use letters or digits"},
      {"\t", "\"\\t\" has nothing to name a part's features after: use letters or digits"},
      {"\"", "\"\\\"\" has nothing to name a part's features after: use letters or digits"},
  };
  for (const Case& c : cases) {
    auto r = check_part_name(c.name);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), c.message);
  }
}

}  // namespace
