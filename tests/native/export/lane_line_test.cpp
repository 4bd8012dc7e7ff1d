// A lane's line where the plan view turns at a joint: on the inside of the turn each piece's
// run is cut at their crossing, on the outside the step across the gap stays, and a line
// whose runs do not cross is cut where they come level and bridged across, width steps next
// to the joint taken in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/lane_line.hpp"

namespace korvane::exports {
namespace {

using core::Point3;
using Line = std::vector<Point3>;

void expect_line(const Line& got, const Line& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << i;
    EXPECT_NEAR(got[i].z, want[i].z, 1e-12) << i;
  }
}

TEST(LaneLine, RunsCutAtTheirCrossingOnTheInsideAndLeftAsTheyAreElsewhere) {
  const struct {
    std::string name;
    Line line;
    std::size_t runs;
    Line written;
  } cases[] = {
      // A right-angle turn to the left, the lane 1 m to the left: the next piece's lane starts
      // 1 m behind and 1 m to the right of where this one's ends; both run on to (-1, 1), where the
      // heights of the two runs there (0.8 and 1.2) are met halfway.
      {"inside of a right angle",
       {{-5, 1, 0}, {0, 1, 1}, {-1, 0, 1}, {-1, 5, 2}},
       2,
       {{-5, 1, 0}, {-1, 1, 1}, {-1, 5, 2}}},
      // Its lane on the right runs on across the gap.
      {"outside of a right angle",
       {{-5, -1, 0}, {0, -1, 0}, {1, 0, 0}, {1, 5, 0}},
       1,
       {{-5, -1, 0}, {0, -1, 0}, {1, 0, 0}, {1, 5, 0}}},
      // A width that steps sideways on a straight road.
      {"width step",
       {{0, 1, 0}, {5, 1, 0}, {5, 1.2, 0}, {10, 1.2, 0}},
       1,
       {{0, 1, 0}, {5, 1, 0}, {5, 1.2, 0}, {10, 1.2, 0}}},
      // A joint of a polyline turning 0.4 rad, the lane 2 m to the left: both runs cut
      // 2 tan(0.2) m from the joint, where they cross. Heights: halfway between the runs'.
      {"polyline joint",
       {{-4, 2, 0},
        {0, 2, 0},
        {-2 * 0.389418342308650, 2 * 0.921060994002885, 0},
        {4 * 0.921060994002885 - 2 * 0.389418342308650,
         4 * 0.389418342308650 + 2 * 0.921060994002885, 0}},
       2,
       {{-4, 2, 0},
        {-2 * 0.202710035508673, 2, 0},
        {4 * 0.921060994002885 - 2 * 0.389418342308650,
         4 * 0.389418342308650 + 2 * 0.921060994002885, 0}}},
      // Stepping back 0.4 m and 0.4 m closer on a straight road: parallel runs that never
      // cross, cut halfway back and bridged across.
      {"no crossing",
       {{-5, 1, 0}, {0, 1, 0}, {-0.4, 0.6, 0}, {5, 0.6, 0}},
       2,
       {{-5, 1, 0}, {-0.2, 1, 0}, {-0.2, 0.6, 0}, {5, 0.6, 0}}},
      // The same step taken in two, the second shorter: one step, its middle point dropped.
      {"a step in two",
       {{-5, 1, 0}, {0, 1, 0}, {-0.3, 0.7, 0}, {-0.4, 0.6, 0}, {5, 0.6, 0}},
       2,
       {{-5, 1, 0}, {-0.2, 1, 0}, {-0.2, 0.6, 0}, {5, 0.6, 0}}},
      // Pieces a metre long, each one's lane 1 cm behind and 3 cm beside the last one's: the
      // short steps run back, not the pieces between them.
      {"short steps between pieces",
       {{0, 0, 0}, {1, 0, 0}, {0.99, 0.03, 0}, {2, 0.03, 0}, {1.99, 0.06, 0}, {3, 0.06, 0}},
       3,
       {{0, 0, 0},
        {0.995, 0, 0},
        {0.995, 0.03, 0},
        {1.995, 0.03, 0},
        {1.995, 0.06, 0},
        {3, 0.06, 0}}},
      // A width step up at the joint, the step back beside it running back and up: the way the
      // line came is taken past the width step, so the step back is seen; the runs never cross
      // and are bridged halfway back.
      {"width step at the joint",
       {{0, 0, 0}, {2, 0, 0}, {2, 0.2, 0}, {1.7, 0.25, 0}, {4, 0.25, 0}},
       2,
       {{0, 0, 0}, {1.85, 0, 0}, {1.85, 0.25, 0}, {4, 0.25, 0}}},
      // Width steps on either run beside the joint, up on the first and down on the next, 5 mm
      // apart: the next run crosses the first's width step, which is no crossing of the runs;
      // bridged halfway back, the bridge takes both width steps in rather than going up 5 cm
      // and down 15 cm again.
      {"width steps beside the joint",
       {{0, 0, 0}, {2, 0, 0}, {2, 0.1, 0}, {2.5, 0.1, 0}, {1.5, 0.05, 0}, {2.005, 0.05, 0},
        {2.005, -0.1, 0}, {4, -0.1, 0}},
       2,
       {{0, 0, 0}, {2, 0, 0}, {2.005, -0.1, 0}, {4, -0.1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lane_runs(c.line).size(), c.runs);
    expect_line(lane_line(c.line), c.written);
  }
}

// Where the line starts or ends at a joint, or just beside it, as a lane section that starts or
// ends there has it. A joint turning 30 degrees left at the origin (the next piece's way t, its
// left n), the lane 1 m to the left: on the next piece its line runs from n.
TEST(LaneLine, JointsAtTheLineEnds) {
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const auto next = [&](double along) { return Point3{-s + along * c, c + along * s, 0}; };
  // The runs cross tan(15 deg) from the joint on either piece.
  const double cross = std::tan(M_PI / 12);
  // A 135-degree turn, the lane 1 m to its inside, the next piece sampled every 2 m: its runs
  // cross tan(67.5 deg) from the joint.
  const double c3 = std::cos(3 * M_PI / 4), s3 = std::sin(3 * M_PI / 4);
  const auto sharp = [&](double along) { return Point3{-s3 + along * c3, c3 + along * s3, 0}; };
  const struct {
    std::string name;
    Line line;
    std::size_t runs;
    Line written;
  } cases[] = {
      // A section starting at the joint holds the point of its lane on the piece before: left
      // out, the line starts on its own piece.
      {"starting at the joint", {{0, 1, 0}, next(0), next(2), next(4)}, 2,
       {next(0), next(2), next(4)}},
      // One ending at the joint holds the point on the piece after: left out.
      {"ending at the joint", {{-4, 1, 0}, {-2, 1, 0}, {0, 1, 0}, next(0)}, 2,
       {{-4, 1, 0}, {-2, 1, 0}, {0, 1, 0}}},
      // A last piece of 0.5 m: the runs cross on it, and are cut there.
      {"a short last piece", {{-4, 1, 0}, {-2, 1, 0}, {0, 1, 0}, next(0), next(0.5)}, 2,
       {{-4, 1, 0}, {-2, 1, 0}, {-cross, 1, 0}, next(0.5)}},
      // Its first piece 0.1 m long: too short to reach the crossing or to come level with the
      // next piece's run, left out.
      {"a short first piece", {{-0.1, 1, 0}, {0, 1, 0}, next(0), next(2)}, 2, {next(0), next(2)}},
      // A line that starts with a run and steps back 11 m from it to the next: that is the step,
      // not the first run; the first run, too short to come level, is left out.
      {"a long step after a first run", {{0, 0, 0}, {1, 0, 0}, {-10, -1, 0}, {-9, -1, 0}}, 2,
       {{-10, -1, 0}, {-9, -1, 0}}},
      // The next piece's run goes back against the way the line came, but its 2 m steps are
      // not the step: both runs are cut at their crossing.
      {"a turn of 135 degrees", {{-4, 1, 0}, {-2, 1, 0}, {0, 1, 0}, sharp(0), sharp(2), sharp(4)},
       2, {{-4, 1, 0}, {-std::tan(3 * M_PI / 8), 1, 0}, sharp(4)}},
      // A width step up, a millimetre along, then out across the gap of a joint on the outside
      // of a turn: the millimetre is taken into the width step, which reaches to its end.
      {"a width step a millimetre from a joint",
       {{-4, 0, 0}, {-2, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0.001, 1, 0}, {0.2, 1.1, 0},
        {2.2, 2.1, 0}},
       1, {{-4, 0, 0}, {-2, 0, 0}, {0, 0, 0}, {0.001, 1, 0}, {0.2, 1.1, 0}, {2.2, 2.1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lane_runs(c.line).size(), c.runs);
    expect_line(lane_line(c.line), c.written);
  }
}

// A lane on the inside of a joint turning 30 degrees left (1 m to the left of the road), then
// round a half turn to run back the way it came, where its width steps 0.4 m in at a joint and
// it steps 0.4 m back there: the first two runs cut at their crossing, the last two bridged
// halfway back, the line that ran past that point on its way out kept whole.
TEST(LaneLine, AStepBackAfterTheLineHasTurnedRound) {
  const double turn = M_PI / 6;
  Line line;
  for (double x = 0; x <= 20; x += 4) line.push_back({x, 1, 0});
  Point3 p{20 - std::sin(turn), std::cos(turn), 0};
  Line out{p};
  for (int k = 0; k < 3; ++k) out.push_back(p = p + Point3{4 * std::cos(turn), 4 * std::sin(turn), 0});
  const Point3 centre = p + Point3{-10 * std::sin(turn), 10 * std::cos(turn), 0};
  for (int k = 1; k <= 10; ++k) {
    const double a = turn + (M_PI - turn) * k / 10;
    out.push_back(centre + Point3{10 * std::sin(a), -10 * std::cos(a), 0});
  }
  for (int k = 0; k < 3; ++k) out.push_back(out.back() + Point3{-4, 0, 0});
  Line back;
  for (int k = 0; k < 4; ++k) back.push_back(out.back() + Point3{0.4 - 4 * k, -0.4, 0});
  Line whole = line;
  whole.insert(whole.end(), out.begin(), out.end());
  whole.insert(whole.end(), back.begin(), back.end());

  // The runs cross tan(15 deg) before the joint; the bridge stands 0.2 m behind the step.
  Line want(line.begin(), line.end() - 1);
  want.push_back({20 - std::tan(turn / 2), 1, 0});
  want.insert(want.end(), out.begin() + 1, out.end() - 1);
  const double bridge = out.back().x + 0.2;
  want.push_back({bridge, out.back().y, 0});
  want.push_back({bridge, back.front().y, 0});
  want.insert(want.end(), back.begin() + 1, back.end());
  EXPECT_EQ(lane_runs(whole).size(), 3u);
  expect_line(lane_line(whole), want);
}

// A lane of a road whose plan view is a polygon of pieces, as the map lays it: on each piece the
// lane runs `offset` to the left of it (right where negative), from the piece's start to a
// micrometre past its end, where the map samples the joint; the next piece's lane starts on
// that piece's own frame. turns[k] (degrees, to the left) is the turn at the end of piece k.
Line polygon_lane(const std::vector<double>& lengths, const std::vector<double>& turns,
                  double offset) {
  Line line;
  Point3 at{0, 0, 0};
  double heading = 0;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const Point3 way{std::cos(heading), std::sin(heading), 0}, left{-way.y, way.x, 0};
    line.push_back(at + left * offset);
    at = at + way * lengths[k];
    line.push_back(at + left * offset);
    if (k < turns.size()) {
      line.push_back(at + way * 1e-6 + left * offset);
      heading += turns[k] * M_PI / 180;
    }
  }
  return line;
}

// The same lane as it is to be written, worked out as offset lines: on the inside of a turn the
// lines of the two pieces' lanes meet where they cross; on the outside the lane steps across
// the gap from one piece's end to the next one's start.
Line polygon_offset(const std::vector<double>& lengths, const std::vector<double>& turns,
                    double offset) {
  Line line;
  Point3 at{0, 0, 0};
  double heading = 0;
  line.push_back({0, offset, 0});
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    const Point3 way{std::cos(heading), std::sin(heading), 0}, left{-way.y, way.x, 0};
    at = at + way * lengths[k];
    if (k == turns.size()) {
      line.push_back(at + left * offset);
      break;
    }
    const double turn = turns[k] * M_PI / 180;
    const Point3 next_left{-std::sin(heading + turn), std::cos(heading + turn), 0};
    if (turn * offset > 0) {
      // Both lines pass offset / cos(turn / 2) from the joint along the bisector of their normals.
      const Point3 bisector = (left + next_left) * (0.5 / std::pow(std::cos(turn / 2), 2));
      line.push_back(at + bisector * offset);
    } else {
      line.push_back(at + left * offset);
      line.push_back(at + next_left * offset);
    }
    heading += turn;
  }
  return line;
}

// The line's points, each at least 10 micrometres past the last one kept.
Line apart(const Line& line) {
  Line kept;
  for (const Point3& p : line) {
    if (kept.empty() || std::hypot(p.x - kept.back().x, p.y - kept.back().y) >= 1e-5) {
      kept.push_back(p);
    }
  }
  return kept;
}

// Within the micrometre the map's joints are sampled to.
void expect_near_line(const Line& got, const Line& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 2e-6) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 2e-6) << i;
  }
}

// Lanes round a polygon of pieces turned by up to 100 degrees, each lane as far out as it goes
// without its piece's run vanishing between two cuts, written driven either way (a backward
// lane runs the pieces in turn from the road's end, the micrometre past each joint at the start
// of its runs): the line follows the lane round every turn.
TEST(LaneLine, ALaneRoundAPolygonOfPieces) {
  const struct {
    std::string name;
    std::vector<double> lengths, turns, offsets;
  } cases[] = {
      // Four 15 m pieces each turned a right angle to the left: a stretch the lane has turned
      // onto, square to the way it came, is no width step at the next joint.
      {"a square", {15, 15, 15, 15}, {90, 90, 90}, {1.75, 5.25, -1.75, -5.25}},
      // Two right angles the same way: the middle piece's run, square to the lane beyond it,
      // is no width step, the way beyond it reaching over the next joint.
      {"a U", {10, 10, 20}, {-90, -90}, {-1.75, 1.75}},
      // Past a right angle the next piece's run goes back against the way the lane came, but
      // it is no part of the step back.
      {"100 degrees and back", {20, 10, 10}, {100, -100}, {1.75, -1.75, 5.25, -5.25}},
      // A step back 16 m long at a turn of 80 degrees, the next run 10.5 m: the way the lane
      // takes beyond the step is measured next to it, not from as far as the step is long.
      {"a long step back", {20, 14, 8, 8}, {80, 10, 50}, {12.5, -12.5}},
  };
  for (const auto& c : cases) {
    for (const double offset : c.offsets) {
      SCOPED_TRACE(c.name + ", offset " + std::to_string(offset));
      const Line line = polygon_lane(c.lengths, c.turns, offset);
      const Line want = polygon_offset(c.lengths, c.turns, offset);
      expect_near_line(apart(lane_line(line)), want);
      const Line back(line.rbegin(), line.rend());
      expect_near_line(apart(lane_line(back)), Line(want.rbegin(), want.rend()));
    }
  }
}

// A loop ramp's lane: a line, then round 180 to 350 degrees on a circle of radius 75 m, turning
// left or right, with (or without) a 1 m line after it that starts 14 micrometres back along
// its way, as a file's rounding leaves it. The step back is cut out where the loop and the line
// meet; the loop, whose start lies behind the step along the line's way after such a turn,
// stays whole, and the line keeps its length within a millimetre.
TEST(LaneLine, ALoopRampKeepsItsLoopWhereTheLineAfterItStepsBack) {
  for (const double degrees : {180.0, 270.0, 350.0}) {
    for (const double side : {1.0, -1.0}) {
      for (const bool tail : {true, false}) {
        SCOPED_TRACE(std::to_string(degrees) + (side > 0 ? " left" : " right") +
                     (tail ? " with its line" : ""));
        Line line{{-40, 0, 0}};
        const double radius = 75;
        for (int k = 0; k <= 200; ++k) {
          const double a = degrees * M_PI / 180 * k / 200;
          line.push_back({radius * std::sin(a), side * radius * (1 - std::cos(a)), 0});
        }
        if (tail) {
          const double a = degrees * M_PI / 180;
          const Point3 way{std::cos(a), side * std::sin(a), 0};
          // A micrometre out from the circle, as the file's headings leave it: the line after
          // the loop does not cross the loop's last chord.
          const Point3 out{std::sin(a), -side * std::cos(a), 0};
          line.push_back(line.back() - way * 1.4e-5 + out * 1e-6);
          line.push_back(line.back() + way * 1.0);
        }
        const auto plan = [](const Line& l) {
          double along = 0;
          for (std::size_t i = 1; i < l.size(); ++i) {
            along += std::hypot(l[i].x - l[i - 1].x, l[i].y - l[i - 1].y);
          }
          return along;
        };
        const Line written = lane_line(line);
        EXPECT_NEAR(plan(written), plan(line), 1e-3);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.front(), line.front());
        EXPECT_NEAR(written.back().x, line.back().x, 1e-9);
        EXPECT_NEAR(written.back().y, line.back().y, 1e-9);
      }
    }
  }
}

// A lane past the centre of a bend tighter than it lies from the reference line: along a
// piece, round a small loop against its way, then on along the next piece, whose one step the
// runs take for a step back from the loop. Joined, they would leave nothing; the line stays as
// it was, for the fold rule to cut its loop out.
TEST(LaneLine, ALineTheRunsWouldLeaveWithoutALengthStaysAsItWas) {
  const Line line{{-392.411, 73.244, 0}, {-393.140, 74.574, 0}, {-396.972, 80.719, 0},
                  {-396.860, 80.479, 0}, {-396.808, 80.219, 0}, {-396.820, 79.954, 0},
                  {-396.896, 79.699, 0}, {-397.029, 79.470, 0}, {-397.214, 79.279, 0},
                  {-397.439, 79.138, 0}, {-391.039, 82.143, 0}};
  expect_line(lane_line(line), line);
}

// A line appended to another it follows through a movement: as it is, save where it starts
// behind the other's end against the way both run there.
TEST(LaneLine, ALineFollowingAnother) {
  const struct {
    std::string name;
    Line line, next, written;
  } cases[] = {
      // Lanes lying apart, the next 0.4 m behind the end and 0.35 m to the left: bridged
      // halfway back, heights (or a measure along the lanes) taken along each.
      {"behind and beside",
       {{-5, 0, 0}, {0, 0, 0}},
       {{-0.4, 0.35, 1}, {5, 0.35, 2}},
       {{-5, 0, 0}, {-0.2, 0, 0}, {-0.2, 0.35, 1 + 0.2 / 5.4}, {5, 0.35, 2}}},
      // Crossing: cut where they cross.
      {"behind, crossing",
       {{-5, 0, 0}, {0, 0, 0}},
       {{-0.5, 0.5, 0}, {0.5, -0.5, 0}, {5, -0.5, 0}},
       {{-5, 0, 0}, {0, 0, 0}, {0.5, -0.5, 0}, {5, -0.5, 0}}},
      // Ahead across a gap, and a turn round into a lane beside: as they are.
      {"ahead",
       {{-5, 0, 0}, {0, 0, 0}},
       {{0.4, 0.35, 0}, {5, 0.35, 0}},
       {{-5, 0, 0}, {0, 0, 0}, {0.4, 0.35, 0}, {5, 0.35, 0}}},
      {"turning round",
       {{-5, 0, 0}, {0, 0, 0}},
       {{-0.1, 3.5, 0}, {-5, 3.5, 0}},
       {{-5, 0, 0}, {0, 0, 0}, {-0.1, 3.5, 0}, {-5, 3.5, 0}}},
      {"after nothing", {}, {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Line line = c.line;
    append_line(line, c.next);
    expect_line(line, c.written);
  }
}

}  // namespace
}  // namespace korvane::exports
