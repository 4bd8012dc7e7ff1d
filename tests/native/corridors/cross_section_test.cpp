/*
 * Checks the lanes carriageway_lanes lays for one carriageway: their order, widths and edge
 * markings. The helper shown() flattens a list of lanes into one string, so a whole cross section
 * is compared at once, and it also expects the properties that all lanes here share. The first
 * test varies lane count, extra lane and inner side at a fixed standard; the second puts unusable
 * widths into the standard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corridors/plan/cross_section.hpp"
#include "support/fault.hpp"

namespace korvane::environment {
namespace {

using core::LaneSpec;
using core::LaneType;
using core::LineStyle;

// "shoulder 1.25 -/-" or "driving 3.5 solid/broken": type, width, left/right markings.
std::string shown(const std::vector<LaneSpec>& lanes) {
  const auto style = [](const core::BoundaryMarking& m) {
    EXPECT_EQ(m.color, core::LineColor::White);
    switch (m.marking) {
      case LineStyle::None: return "-";
      case LineStyle::Solid: return "solid";
      case LineStyle::Broken: return "broken";
      default: return "?";
    }
  };
  std::string out;
  for (const LaneSpec& lane : lanes) {
    EXPECT_EQ(lane.direction, core::Direction::Forward);
    EXPECT_FALSE(lane.side.has_value());
    EXPECT_FALSE(lane.speed_limit.has_value());
    EXPECT_TRUE(lane.height.knots.empty());
    out += lane.lane_type == LaneType::Driving ? "driving " : "shoulder ";
    // std::to_string writes six decimals, so four characters keep two of them: 3.5 becomes "3.50".
    // This suits widths from 0 to under 10 m; a tapered width prints as "profile" and has to be
    // compared separately.
    out += lane.width.knots.size() == 1 ? std::to_string(lane.width.knots[0].width).substr(0, 4)
                                        : "profile";
    out += std::string(" ") + style(lane.left_marking) + "/" + style(lane.right_marking) + "; ";
  }
  return out;
}

TEST(CarriagewayLanes, ShouldersDrivingLanesAndMarkingsByPosition) {
  const DesignStandard at100 = DesignStandard::for_speed(100).value();
  const auto extra = core::WidthProfile::tapered(0, 50, 0.01, 3.5, core::Taper::Smooth).value();
  // Lanes are listed from the inner shoulder outwards whichever side that is on; inner_on_right
  // only swaps each lane's left and right markings.
  const struct {
    std::uint64_t lanes;
    bool extra;
    bool inner_on_right;
    const char* expected;
  } cases[] = {
      {2, false, false,
       "shoulder 1.25 -/-; driving 3.50 solid/broken; driving 3.50 broken/solid; "
       "shoulder 2.50 -/-; "},
      {2, false, true,
       "shoulder 1.25 -/-; driving 3.50 broken/solid; driving 3.50 solid/broken; "
       "shoulder 2.50 -/-; "},
      {1, false, false, "shoulder 1.25 -/-; driving 3.50 solid/solid; shoulder 2.50 -/-; "},
      {1, true, false,
       "shoulder 1.25 -/-; driving 3.50 solid/broken; driving profile broken/solid; "
       "shoulder 2.50 -/-; "},
      {3, false, false,
       "shoulder 1.25 -/-; driving 3.50 solid/broken; driving 3.50 broken/broken; "
       "driving 3.50 broken/solid; shoulder 2.50 -/-; "},
      {0, false, false, "shoulder 1.25 -/-; shoulder 2.50 -/-; "},
  };
  for (const auto& c : cases) {
    const auto lanes = carriageway_lanes(
        at100, c.lanes, c.extra ? std::optional(extra) : std::nullopt, c.inner_on_right);
    EXPECT_EQ(shown(lanes), c.expected) << c.lanes << c.extra << c.inner_on_right;
    if (c.extra) {
      // Index 0 is the inner shoulder, so the extra lane follows the c.lanes ordinary ones: with
      // one lane it is lanes[2].
      EXPECT_EQ(lanes[c.lanes + 1].width, extra);
    }
  }
  const auto lanes = carriageway_lanes(at100, 2, std::nullopt, false);
  EXPECT_EQ(lanes[1].width, core::WidthProfile::constant(3.5));
}

TEST(CarriagewayLanes, WidthsAreAtLeastOneCentimetre) {
  DesignStandard odd = DesignStandard::for_speed(40).value();
  odd.inner_shoulder = NAN;
  odd.lane_width = -3;
  odd.outer_shoulder = -INFINITY;
  EXPECT_EQ(shown(carriageway_lanes(odd, 1, std::nullopt, false)),
            "shoulder 0.01 -/-; driving 0.01 solid/solid; shoulder 0.01 -/-; ");
  // A lower bound does not catch plus infinity, so this width must end in a fault instead.
  odd.lane_width = INFINITY;
  EXPECT_THROW(carriageway_lanes(odd, 1, std::nullopt, false), support::InternalFault);
}

}  // namespace
}  // namespace korvane::environment
