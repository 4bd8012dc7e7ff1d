// A written lane's line as netconvert builds it between its nodes' outlines. Each case is one
// netconvert 1.28 was given (a plain-XML node and edge file, the lane's custom shape and the
// nodes' custom outlines, at its default precision) and the line it built, to the centimetre
// it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sumo/outline_lines.hpp"

namespace korvane::sumo {
namespace {

using core::Point3;
using Line = std::vector<Point3>;

TEST(SumoOutlineLines, AsNetconvertBuildsThem) {
  const Line square{{14, -5, 0}, {14, 5, 0}, {22, 5, 0}, {22, -5, 0}};
  const Line about{{0, -5, 0}, {10, -5, 0}, {10, 5, 0}, {0, 5, 0}};
  const Line corner{{-6, -2, 0}, {6, -2, 0}, {6, 12, 0}, {-6, 12, 0}};
  // A file's junction whose outline lies over the far end of a lane starting 5 cm outside
  // it, and another that holds the whole lane but for its last millimetre (uah's 3877.fwd).
  const Line over{{1991.101, 1099.536, 0}, {1975.897, 1104.518, 0}, {1996.263, 1121.220, 0},
                  {2002.611, 1106.534, 0}};
  const Line holding{{1994.931, 1086.296, 0}, {2001.315, 1091.117, 0}, {2002.584, 1114.549, 0},
                     {1991.573, 1109.175, 0}, {1987.306, 1117.349, 0}, {1990.967, 1108.879, 0},
                     {1988.205, 1107.531, 0}, {1992.891, 1104.426, 0}, {1993.654, 1102.662, 0}};
  const struct {
    std::string name;
    Line line, start, end, built;
  } cases[] = {
      {"ended at the outline it crosses", {{0, 0, 0}, {20, 0, 0}}, {}, square,
       {{0, 0, 0}, {14, 0, 0}}},
      {"drawn back to the outline it starts short of", {{23, 0, 0}, {40, 0, 0}}, square, {},
       {{22, 0, 0}, {40, 0, 0}}},
      {"drawn on along its last step to where that line last crosses",
       {{8, 0, 0}, {20, 0, 0}, {20, 10, 0}, {9, 10, 0}}, corner, {},
       {{-6, 10, 0}, {20, 0, 0}, {20, 10, 0}, {9, 10, 0}}},
      {"drawn on past its start and so turned about: the 0.2 m about its middle",
       {{5, 0, 0}, {9.994, 0, 0}}, {}, about, {{2.4, 0, 0}, {2.6, 0, 0}}},
      {"ending half a millimetre short of its end node's outline, on it to the centimetre",
       {{5, 0, 0}, {9.9995, 0, 0}}, {}, about, {{5, 0, 0}, {10, 0, 0}}},
      {"a crossing 5 cm from its start moves it not at all",
       {{1998.690, 1115.733, 0}, {1989.641, 1111.822, 0}}, over, holding,
       {{1998.69, 1115.73, 0}, {1990.0889, 1112.0140, 0}}},
      {"a millimetre inside an outline, on it to the centimetre",
       {{2001.863, 1108.389, 0}, {1992.814, 1104.478, 0}}, over, holding,
       {{2001.86, 1108.39, 0}, {1992.81, 1104.48, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Line built = line_between_outlines(c.line, c.start, c.end);
    ASSERT_EQ(built.size(), c.built.size());
    for (std::size_t i = 0; i < built.size(); ++i) {
      EXPECT_NEAR(built[i].x, c.built[i].x, 6e-3) << i;
      EXPECT_NEAR(built[i].y, c.built[i].y, 6e-3) << i;
    }
  }
}

}  // namespace
}  // namespace korvane::sumo
