/*
 * Sets up a corridor's two carriageways and converts between their stations and the centre line's.
 * A carriageway's stations run in its direction of travel, so one that runs against the line needs
 * its stations mirrored and its heading and outward side reversed. Functions that take d expect a
 * centre-line station, those that take s a carriageway station.
 */
#include "corridors/plan/carriageway.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "support/fault.hpp"

namespace korvane::environment {

namespace {

// The length over which a carriageway's shift is eased in at either end.
constexpr double kShiftEasing = 60.0;

Carriageway carriageway(const std::string& slug, const DesignStandard& standard,
                        std::uint64_t lanes, double length, core::Side side, bool along) {
  Carriageway c;
  c.name = slug + (side == core::Side::Left ? "_left" : "_right");
  // A median of 4 m puts the inner edges at +2 on the left and -2 on the right.
  c.offset = (side == core::Side::Left ? 0.5 : -0.5) * standard.median;
  c.standard = standard;
  c.lanes = lanes;
  c.start = 0;
  c.end = length;
  c.side = side;
  c.along = along;
  return c;
}

}  // namespace

std::vector<Carriageway> corridor_carriageways(const std::string& slug,
                                               const DesignStandard& standard,
                                               std::uint64_t lanes, double length,
                                               core::Handedness handedness) {
  const bool left_hand = handedness == core::Handedness::LeftHand;
  std::vector<Carriageway> out;
  out.push_back(carriageway(slug, standard, lanes, length, core::Side::Left, left_hand));
  out.push_back(carriageway(slug, standard, lanes, length, core::Side::Right, !left_hand));
  return out;
}

std::size_t first_carriageway(std::span<const Carriageway> all, core::Side side,
                              bool skip_cd) {
  const auto found = std::find_if(all.begin(), all.end(), [&](const Carriageway& c) {
    return c.side == side && !(skip_cd && c.cd);
  });
  KORVANE_ASSERT(found != all.end(), "a corridor has a carriageway on either side");
  return static_cast<std::size_t>(found - all.begin());
}

// The mirroring undoes itself: with a length of 1000, 300 becomes 700 and 700 becomes 300.
double centre_station(const Carriageway& c, double s, double length) {
  return c.along ? s : length - s;
}

// The sum is not wrapped, so it can exceed pi; compare headings only after wrapping.
double carriageway_heading(const Carriageway& c, const SampledLine& line, double d) {
  const double heading = SampledLine::pose_at(line, d).heading;
  return c.along ? heading : heading + std::numbers::pi;
}

double outward(const Carriageway& c, double sigma) { return c.along ? sigma : -sigma; }

// The nearer end governs: 30 m in, t is 0.5 and half the shift applies. A carriageway shorter than
// 120 m never reaches the full shift.
double shift_at(const Carriageway& c, double s) {
  const double t = std::clamp(std::min(s - c.start, c.end - s) / kShiftEasing, 0.0, 1.0);
  return c.shift * (0.5 - 0.5 * std::cos(std::numbers::pi * t));
}

// The left normal is (-sin, cos), so at heading 0 an offset of 3 moves the point 3 m towards +y.
core::Point3 offset_point(const SampledLine& line, double d, double offset, double z) {
  const LinePose pose = SampledLine::pose_at(line, d);
  return {pose.x - offset * std::sin(pose.heading), pose.y + offset * std::cos(pose.heading), z};
}

}  // namespace korvane::environment
