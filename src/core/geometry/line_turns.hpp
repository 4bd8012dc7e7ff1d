// How a line turns in plan from one of its steps to the next.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::core {

// The plan angle between two directions, 0 to pi radians.
double plan_angle(const Point3& u, const Point3& v);

// A turn of a line: its angle (radians, 0 to pi) and the point the line turns at.
struct LineTurn {
  double angle = 0;
  Point3 at;
};

// The sharpest turn of the plan line through `points` from one step to the next, the first of
// them where several turn as sharply; steps shorter than `shortest_step` in plan are passed over
// (points that close to the last one kept stand for it), and so are turns that cannot be measured
// (a step not finite). None where the line has fewer than two such steps.
std::optional<LineTurn> sharpest_line_turn(std::span<const Point3> points, double shortest_step);

// A bend of a line at one of its points: the radius of the plan circle through the point and
// the points before and after it (infinite where the line runs straight on, 0 where it turns
// by more than a right angle: it runs back there), and the plan distance along the line to it.
struct LineBend {
  double radius = 0;
  double along = 0;
  Point3 at;
};

// The bends of the plan line through `points` at each point between two of its steps, steps
// taken as for sharpest_line_turn, with the line's plan length along those steps.
struct LineBends {
  std::vector<LineBend> bends;
  double length = 0;
};
LineBends line_bends(std::span<const Point3> points, double shortest_step);

// How far the plan line through `points` turns in all, left and right alike: the sum of its
// turns from one step to the next (radians), steps and turns passed over as sharpest_line_turn
// passes them over. A line that comes back to where it started, heading on as it started, has
// turned at least a whole turn.
double plan_turning(std::span<const Point3> points, double shortest_step);

}  // namespace korvane::core
