// The joints a section's lane ends are fitted at: where a plan-view piece starts, after the
// first, within 1e-9 m.
#include <gtest/gtest.h>

#include <vector>

#include "opendrive/read/lanes/lane_end_fit.hpp"

namespace korvane::opendrive {
namespace {

// Builds a plan with one piece for each start, in the order given; an empty list gives a plan
// without pieces.
FilePlan plan_of(const std::vector<double>& starts) {
  FilePlan plan;
  for (const double s : starts) {
    FilePiece piece;
    piece.s = s;
    // The length is fixed whatever the next start is, so {0, 10, 25} leaves a gap from 20 to 25.
    // The case at 35, where the last piece ends, shows that an end alone makes no joint.
    piece.length = 10;
    plan.pieces.push_back(piece);
  }
  return plan;
}

TEST(ReadLaneEndFit, AJointIsWhereAPieceAfterTheFirstStarts) {
  const core::Road road;
  // The offsets of 5e-10 and 2e-9 fall on either side of the 1e-9 m tolerance, both before and
  // after the joint at 10.
  const struct {
    const char* name;
    std::vector<double> starts;  // the pieces', in station order
    double station;
    bool joint;
  } cases[] = {
      {"the first piece's start", {0, 10, 25}, 0, false},
      {"a joint", {0, 10, 25}, 10, true},
      {"the last joint", {0, 10, 25}, 25, true},
      {"within 1e-9 m before a joint", {0, 10, 25}, 10 - 5e-10, true},
      {"within 1e-9 m after a joint", {0, 10, 25}, 10 + 5e-10, true},
      {"further before a joint", {0, 10, 25}, 10 - 2e-9, false},
      {"further after a joint", {0, 10, 25}, 10 + 2e-9, false},
      {"between joints", {0, 10, 25}, 17, false},
      {"past the last piece's start", {0, 10, 25}, 35, false},
      {"two pieces starting at one station", {0, 10, 10, 25}, 10, true},
      {"a plan view of one piece", {0}, 0, false},
      {"no pieces", {}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FilePlan plan = plan_of(c.starts);
    const RoadJoints joints(road, plan, 2.0);
    // A repeated start still counts as a joint, while a plan with one piece or none has no joint,
    // even at station 0.
    EXPECT_EQ(joints.at(c.station), c.joint);
  }
}

}  // namespace
}  // namespace korvane::opendrive
