// Where a road's plan-view pieces meet turned (a polyline of lines, as GIS converters write a
// road): the file's lanes lie on each piece's own frame up to the joint and step there across
// to the next piece's, as a lane whose width steps does. A joint is a turn when some lane
// edge there moves by more than the map's joint tolerance (core::kJointTolerance) from one
// frame to the other; pieces that join more smoothly are laid out as one curve.
//
//   turns = plan_turns(plan, lane_offset, sections);
//   stations: each turn's station and a micrometre before it (kWidthStepReach), so that a
//             section ending there stays on the piece before up to there
//   file_samples(plan, stations, turn_stations(turns))   two samples at each turn
//   note_plan_turns(warnings, "5", turns)                 said, each with its size
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/geometry/poly3_profile.hpp"
#include "opendrive/read/context/read_warnings.hpp"
#include "opendrive/read/geometry/file_plan.hpp"
#include "opendrive/read/lanes/lane_sections.hpp"

namespace korvane::opendrive {

struct PlanTurn {
  double station = 0;    // where the piece after the joint starts
  double turn = 0;       // radians, from the way the piece before ends to the way it starts
  double step = 0;       // the largest step of a lane edge across the joint, in the plane
  std::size_t line = 0;  // the line of the piece after the joint
};

// The joints where two pieces meet (start within kPiecesMeet of each other) turned, in station
// order, measured against the edges of the sections there.
std::vector<PlanTurn> plan_turns(const FilePlan& plan, const core::Poly3Profile& lane_offset,
                                 const std::vector<SectionRead>& sections);

// Their stations, ascending.
std::vector<double> turn_stations(const std::vector<PlanTurn>& turns);

// One count of a warning per turn, at the piece after it, naming the road, the station, the
// turn and the largest step of a lane edge.
void note_plan_turns(ReadWarnings& warnings, std::string_view road_id,
                     const std::vector<PlanTurn>& turns);

}  // namespace korvane::opendrive
