/*
 * Lays the eight ramps of a stack in plan, four for either side of the corridor. set_up describes
 * a side in a local frame centred on the crossing, u along the near carriageway's travel and v out
 * towards the side, so that one set of paths in add_side serves both sides and both driving hands.
 * For each ramp add_side finds the two noses with nose_at, checks that a straight, an arc and a
 * straight fit between them, and has lay turn these into points. The first ramp that does not fit
 * ends the whole layout.
 */
#include "corridors/ramps/stack_ramps.hpp"

#include <cmath>
#include <numbers>

#include "corridors/ramps/ramp_connector.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

using core::PlanPoint;

constexpr double kPi = std::numbers::pi;
constexpr double kNoseHalf = 10.0;      // a ramp meets its carriageway this far from the nose
constexpr double kNoseClearance = 0.5;  // beyond the carriageway's outer edge
constexpr double kConnector = 100.0;    // the connectors' run between the noses and the path

// A one-way carriageway of either line: where its noses lie.
struct NoseLine {
  // Points into the StackSite, which must outlive this value and any Side that holds it.
  const StackLine* line = nullptr;
  double offset = 0;  // of its inner edge, left positive
  bool along = true;
};

// The pose on a carriageway at its own station t, which counts in the direction of travel. A
// carriageway against its line is read from the far end: on a line of 1000 m, t = 300 is line
// station 700, and the heading is turned by half a circle. Under right-hand traffic (sigma -1), an
// along carriageway with offset -2 and width 11 has its nose at -2 - 11.5 = -13.5, to the right of
// the line.
Pose nose_at(const StackSite& site, const NoseLine& c, double t) {
  const SampledLine& line = *c.line->line;
  const double length = SampledLine::length(line);
  const double d = c.along ? t : length - t;
  const double outward = c.along ? site.sigma : -site.sigma;
  const double lateral = c.offset + outward * (site.width + kNoseClearance);
  const LinePose pose = SampledLine::pose_at(line, d);
  return {pose.x - lateral * std::sin(pose.heading), pose.y + lateral * std::cos(pose.heading),
          c.line->height(d), c.along ? pose.heading : pose.heading + kPi};
}

// The carriageway's station at the crossing.
double crossing_station(const NoseLine& c, double s) {
  // Turns a line station into the carriageway's own: station 400 on a line of 1000 m is 600 for a
  // carriageway that runs against it.
  return c.along ? s : SampledLine::length(*c.line->line) - s;
}

core::Side other(core::Side side) {
  return side == core::Side::Left ? core::Side::Right : core::Side::Left;
}

// What add_side needs to know of one side. Near and far are indices into the site's carriageways;
// the stations s_near, s_far, c_a and c_d are the crossing as counted along each carriageway's own
// travel, so subtracting from them goes upstream and adding goes downstream.
struct Side {
  core::Side side;
  LocalFrame frame;
  std::size_t near = 0;
  std::size_t far = 0;
  NoseLine near_line;
  NoseLine far_line;
  NoseLine a_line;  // the branch carriageway arriving from this side
  NoseLine d_line;  // the one leaving towards it
  core::Side a_side;
  core::Side d_side;
  double s_near = 0;
  double s_far = 0;
  double c_a = 0;
  double c_d = 0;

  double u_of(const Pose& p) const {
    return (p.x - frame.origin.x) * frame.u.x + (p.y - frame.origin.y) * frame.u.y;
  }
  double v_of(const Pose& p) const {
    return (p.x - frame.origin.x) * frame.v.x + (p.y - frame.origin.y) * frame.v.y;
  }
};

Side set_up(const StackSite& site, core::Side side) {
  Side out;
  out.side = side;
  out.near = first_carriageway(site.carriageways, side, true);
  out.far = first_carriageway(site.carriageways, other(side), true);
  const Carriageway& near = site.carriageways[out.near];
  const Carriageway& far = site.carriageways[out.far];
  out.near_line = {&site.corridor, near.offset, near.along};
  out.far_line = {&site.corridor, far.offset, far.along};
  out.s_near = crossing_station(out.near_line, site.station);
  out.s_far = crossing_station(out.far_line, site.station);

  const double theta = site.heading;
  const double travel = near.along ? theta : theta + kPi;
  const double sign = side == core::Side::Left ? 1 : -1;
  // The frame may be mirrored: with theta 0 and the right carriageway running along, u is (1, 0)
  // and v is (0, -1). Local turns therefore need not have the same hand on the ground.
  out.frame = LocalFrame{site.origin,
                         {std::cos(travel), std::sin(travel)},
                         {-sign * std::sin(theta), sign * std::cos(theta)}};

  // The branch's left carriageway runs with the branch under left-hand traffic.
  const bool left_along = site.handedness == core::Handedness::LeftHand;
  const NoseLine left{&site.branch, site.half_median, left_along};
  const NoseLine right{&site.branch, -site.half_median, !left_along};
  const double branch_heading =
      SampledLine::pose_at(*site.branch.line, site.branch_station).heading;
  const double left_travel = left_along ? branch_heading : branch_heading + kPi;
  // A negative product with v means that the left carriageway travels towards the corridor from
  // this side, so it is the arriving one. With theta 0, a branch heading of 90 degrees and
  // right-hand traffic, it travels at 270 degrees: on the left side v is (0, 1), the product is -1
  // and it arrives; on the right side it leaves.
  const bool left_arrives =
      std::cos(left_travel) * out.frame.v.x + std::sin(left_travel) * out.frame.v.y < 0;
  out.a_line = left_arrives ? left : right;
  out.d_line = left_arrives ? right : left;
  out.a_side = left_arrives ? core::Side::Left : core::Side::Right;
  out.d_side = left_arrives ? core::Side::Right : core::Side::Left;
  out.c_a = crossing_station(out.a_line, site.branch_station);
  out.c_d = crossing_station(out.d_line, site.branch_station);
  return out;
}

// One ramp as the table lays it: its noses, its local path and its record.
struct Leg {
  const char* word;  // the side word of the corridor carriageway it serves
  const char* suffix;
  Pose first;       // where it leaves its carriageway, 10 m beyond its nose
  Pose last;        // where it joins, 10 m before its nose
  PlanPoint start;  // the local path: a straight, an arc, a straight
  double heading;
  double first_straight;
  double radius;
  double turn;
  double last_straight;
  std::size_t carriageway;
  double station;
  double branch_station;
  bool flyover;
  bool on;
  core::Side branch_side;
};

// Builds the middle of the ramp in local coordinates and hands it to assemble_ramp with the frame
// and both nose poses. The deck stations stay 0 here; grade_flyover sets them later.
StackRamp lay(const StackSite& site, const Side& s, const Leg& leg) {
  PlanPath path = PlanPath::start(leg.start, leg.heading);
  path = PlanPath::straight(std::move(path), leg.first_straight);
  path = PlanPath::arc(std::move(path), leg.radius, leg.turn);
  path = PlanPath::straight(std::move(path), leg.last_straight);
  StackRamp out;
  out.name = support::format("{}_{}_{}", site.slug, leg.word, leg.suffix);
  out.points = assemble_ramp(s.frame, leg.first, path, leg.heading, leg.last);
  out.carriageway = leg.carriageway;
  out.station = leg.station;
  out.branch_station = leg.branch_station;
  out.flyover = leg.flyover;
  out.on = leg.on;
  out.branch_side = leg.branch_side;
  return out;
}

// The four ramps of one side in order; false, with some of them laid, when one does not
// fit at this reach.
bool add_side(const StackSite& site, const Side& s, double r, std::vector<StackRamp>& out) {
  const StackMeasures& m = site.measures;
  const double c8 = m.c8;
  const double d = m.d;
  // For an edge offset of 14 m, stack_measures gives R ≈ 103.6, c8 ≈ 79.1, d = 24.5, e2 = 32.75
  // and r2 = 62.25, so corner is 95.
  const double corner = m.e2 + m.r2;  // where the direct ramps' legs meet their arc
  // The direct ramps' noses lie run_out further from the crossing than the flyovers', which use r
  // alone.
  const double k = m.run_out + r;
  const char* own = side_word(s.side);
  const char* far = side_word(other(s.side));

  {  // From the branch over both motorways onto the far carriageway.
    // The path runs down u = d to (d, c8), turns about (-c8, c8) and leaves along v = -d from
    // (-c8, -d). Both noses are moved 10 m into the ramp, while the record keeps the stations of
    // the noses themselves.
    const Pose first = nose_at(site, s.a_line, s.c_a - r + kNoseHalf);
    const Pose last = nose_at(site, s.far_line, s.s_far + r - kNoseHalf);
    const double y0 = s.v_of(first) - kConnector;
    const double x1 = s.u_of(last) + kConnector;
    // Either straight would otherwise have a negative length. On straight lines crossing at right
    // angles with c8 = 79.1, a reach of 200 puts the first pose at v = 190 and y0 at 90, leaving a
    // straight of 10.9 m; a reach of 180 gives y0 = 70 and does not fit.
    if (!(y0 >= c8 && x1 <= -c8)) return false;
    out.push_back(lay(site, s,
                      Leg{.word = far,
                          .suffix = "flyover_on",
                          .first = first,
                          .last = last,
                          .start = {d, y0},
                          .heading = 3 * kPi / 2,
                          .first_straight = y0 - c8,
                          .radius = m.radius,
                          .turn = -kPi / 2,
                          .last_straight = -c8 - x1,
                          .carriageway = s.far,
                          .station = s.s_far + r,
                          .branch_station = s.c_a - r,
                          .flyover = true,
                          .on = true,
                          .branch_side = s.a_side}));
  }
  {  // From the far carriageway over both motorways onto the branch.
    // Comes in along v = -d, turns about (c8, c8) and leaves up u = -d from (-d, c8). The far
    // carriageway is taken to travel towards negative u, so x0 lies 100 m nearer the crossing than
    // the first pose.
    const Pose first = nose_at(site, s.far_line, s.s_far - r + kNoseHalf);
    const Pose last = nose_at(site, s.d_line, s.c_d + r - kNoseHalf);
    const double x0 = s.u_of(first) - kConnector;
    const double y1 = s.v_of(last) - kConnector;
    if (!(x0 >= c8 && y1 >= c8)) return false;
    out.push_back(lay(site, s,
                      Leg{.word = far,
                          .suffix = "flyover_off",
                          .first = first,
                          .last = last,
                          .start = {x0, -d},
                          .heading = kPi,
                          .first_straight = x0 - c8,
                          .radius = m.radius,
                          .turn = -kPi / 2,
                          .last_straight = y1 - c8,
                          .carriageway = s.far,
                          .station = s.s_far - r,
                          .branch_station = s.c_d + r,
                          .flyover = true,
                          .on = false,
                          .branch_side = s.d_side}));
  }
  {  // From the near carriageway onto the branch, within this side's quadrants.
    // Runs along v = e2 to (-corner, e2), turns about (-corner, corner) and leaves up u = -e2.
    // Since e2 is d + 8.25, its legs stay that far outside lines at distance d from the axes.
    const Pose first = nose_at(site, s.near_line, s.s_near - k + kNoseHalf);
    const Pose last = nose_at(site, s.d_line, s.c_d + k - kNoseHalf);
    const double x0 = s.u_of(first) + kConnector;
    const double y1 = s.v_of(last) - kConnector;
    // The connector takes its 100 m first, so x0 = -k + 110 on a straight corridor; with corner =
    // 95 that fits from k = 205.
    if (!(x0 <= -corner && y1 >= corner)) return false;
    out.push_back(lay(site, s,
                      Leg{.word = own,
                          .suffix = "off",
                          .first = first,
                          .last = last,
                          .start = {x0, m.e2},
                          .heading = 0,
                          .first_straight = -corner - x0,
                          .radius = m.r2,
                          .turn = kPi / 2,
                          .last_straight = y1 - corner,
                          .carriageway = s.near,
                          .station = s.s_near - k,
                          .branch_station = s.c_d + k,
                          .flyover = false,
                          .on = false,
                          .branch_side = s.d_side}));
  }
  {  // From the branch onto the near carriageway.
    // The mirror image of the ramp before, driven inwards: down u = e2, about (corner, corner) and
    // out along v = e2.
    const Pose first = nose_at(site, s.a_line, s.c_a - k + kNoseHalf);
    const Pose last = nose_at(site, s.near_line, s.s_near + k - kNoseHalf);
    const double y0 = s.v_of(first) - kConnector;
    const double x1 = s.u_of(last) - kConnector;
    if (!(y0 >= corner && x1 >= corner)) return false;
    out.push_back(lay(site, s,
                      Leg{.word = own,
                          .suffix = "on",
                          .first = first,
                          .last = last,
                          .start = {m.e2, y0},
                          .heading = 3 * kPi / 2,
                          .first_straight = y0 - corner,
                          .radius = m.r2,
                          .turn = kPi / 2,
                          .last_straight = x1 - corner,
                          .carriageway = s.near,
                          .station = s.s_near + k,
                          .branch_station = s.c_a - k,
                          .flyover = false,
                          .on = true,
                          .branch_side = s.a_side}));
  }
  return true;
}

}  // namespace

std::optional<std::vector<StackRamp>> stack_ramps(const StackSite& site, double reach) {
  std::vector<StackRamp> out;
  for (const core::Side side : {core::Side::Left, core::Side::Right}) {
    // The frame is set up afresh for each side, and ramps already laid are discarded with the list
    // when a later one does not fit.
    if (!add_side(site, set_up(site, side), reach, out)) return std::nullopt;
  }
  return out;
}

}  // namespace korvane::environment
