/*
 * Takes headings from a polyline's end segments and tells from a wrapped difference of two
 * headings whether a turn crosses oncoming traffic.
 */
#include "sumo/turn_angles.hpp"

#include <cmath>
#include <numbers>

namespace korvane::sumo {

namespace {

constexpr double kCrossingTurn = 0.5235987755982988;  // 30 degrees

double heading(const core::Point3& a, const core::Point3& b) { return std::atan2(b.y - a.y, b.x - a.x); }

}  // namespace

double wrap(double angle) {
  // fmod keeps the sign and leaves less than one full turn, so a single shift suffices: 270
  // degrees becomes -90, and -180 becomes 180.
  const double r = std::fmod(angle, 2 * std::numbers::pi);
  if (r <= -std::numbers::pi) return r + 2 * std::numbers::pi;
  if (r > std::numbers::pi) return r - 2 * std::numbers::pi;
  return r;
}

double start_heading(const core::Polyline3& polyline) {
  const auto& p = polyline.points;
  return p.size() < 2 ? 0 : heading(p[0], p[1]);
}

double end_heading(const core::Polyline3& polyline) {
  const auto& p = polyline.points;
  return p.size() < 2 ? 0 : heading(p[p.size() - 2], p[p.size() - 1]);
}

bool crosses_opposing_stream(double turn, core::Handedness handedness) {
  return handedness == core::Handedness::RightHand ? turn > kCrossingTurn : turn < -kCrossingTurn;
}

}  // namespace korvane::sumo
