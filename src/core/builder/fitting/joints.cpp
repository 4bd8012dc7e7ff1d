/*
 * Turns links between roads into joints and rounds the bend at each with an arc tangent to both
 * roads. round_joint measures the bend in plan, sizes the radius from the lanes on its inside,
 * shrinks it to the straight road available, then trims both lines and builds two half arcs, one
 * for each road. The description is written only through apply_joint, after the last check, so a
 * refused joint leaves both roads unchanged. Lines and widths are read from the description on
 * each call, so a road rounded at one end is measured in its new shape at the other.
 */
#include "core/builder/fitting/joints.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>

#include "core/builder/fitting/joint_curves.hpp"
#include "core/description/lookups.hpp"
#include "core/builder/fitting/corner_rules.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::fail;

namespace {

// Taken off in available_run, so a rounding cannot use up the whole end segment.
constexpr double kRunMargin = 1.0;       // straight road kept at each end

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

Side opposite(Side side) { return side == Side::Left ? Side::Right : Side::Left; }

MapEditError joint_error(const Joint& joint, double deflection, std::string_view reason) {
  return MapEditError::corner_between_roads(joint.a.road.text(), joint.b.road.text(),
                                            degrees(deflection), reason);
}

// The direction pointing out of the road through its end.
EditResult<Point3> leaving_direction(const Curve& line, End end) {
  // Tangents follow the road's own direction, which at its start points into the road, hence the
  // sign change below.
  KORVANE_TRY_ASSIGN(auto tangent,
                     end == End::End ? Curve::end_tangent(line) : Curve::start_tangent(line));
  return end == End::End ? tangent : -tangent;
}

// Dropping z makes the bend a plan angle, whatever the slopes; a vertical or NaN direction is
// refused.
EditResult<Point3> plan_unit(const Point3& v) {
  const double length = std::hypot(v.x, v.y);
  if (!(length >= kDirectionEpsilon) || !std::isfinite(length)) {
    return fail(MapEditError::from(GeometryError::zero_length_vector()));
  }
  return Point3{v.x / length, v.y / length, 0};
}

// The larger (smaller) of two values, a NaN ignored.
double larger(double a, double b) { return std::fmax(a, b); }
double smaller(double a, double b) { return std::fmin(a, b); }

const LinkSpec& link_at(const RoadEntry& road, End end) {
  return end == End::End ? road.successor : road.predecessor;
}

}  // namespace

std::vector<Joint> collect_joints(const MapDescription& description) {
  std::vector<Joint> joints;
  // Ends that already stand as `a` in a joint. When both roads state the link, the second mention
  // finds its other end here and is skipped: road 1's end linked to road 2's start is recorded,
  // and road 2's link back adds nothing.
  std::unordered_set<RoadId> first_at_start;  // membership only
  std::unordered_set<RoadId> first_at_end;
  const auto recorded = [&](const RoadEndpoint& end) {
    return (end.end == End::End ? first_at_end : first_at_start).contains(end.road);
  };
  for (const RoadEntry& road : description.roads) {
    for (const End end : {End::Start, End::End}) {
      const LinkSpec& link = link_at(road, end);
      if (!link) continue;
      const auto* other = std::get_if<RoadEndpoint>(&*link);
      if (other == nullptr || other->road == road.id) continue;
      if (recorded(*other)) continue;
      joints.push_back(Joint{RoadEndpoint{road.id, end}, *other});
      (end == End::End ? first_at_end : first_at_start).insert(road.id);
    }
  }
  return joints;
}

EditResult<double> inner_width_at_end(const MapDescription& description, const RoadEndpoint& end,
                                      Side side) {
  KORVANE_TRY_ASSIGN(auto found, name_lookup(description, end.road));
  const RoadSpec& road = found->spec;
  if (road.cross_sections.empty()) return 0.0;
  double s = 0;
  std::uint64_t section = 0;
  if (end.end == End::End) {
    s = Curve::length(road.reference_line);
    section = road.cross_sections.size() - 1;
  } else {
    // Looking out through the start is looking against the road's direction, so left and right
    // swap; the lanes' sides follow that direction.
    side = opposite(side);
  }
  KORVANE_TRY_ASSIGN(auto lanes, section_lane_indices(description, end.road, section));
  double width = 0;
  for (const std::uint64_t index : lanes) {
    const LaneRef ref{end.road, index};
    KORVANE_TRY_ASSIGN(auto lane, lane_lookup_by_ref(description, ref));
    KORVANE_TRY_ASSIGN(auto lane_on, lane_side(description, ref));
    if (lane_on == side) width += WidthProfile::width_at(lane->width, s);
  }
  return width;
}

EditResult<double> available_run(const MapDescription& description, const Joint& joint,
                                 double deflection, const RoadEndpoint& end, const Curve& line) {
  const auto segment = end_segment(line, end.end);
  if (!segment) {
    return fail(joint_error(
        joint, deflection,
        support::format("road {} arrives at the joint on a curve; give it an alignment that is "
                        "tangent-continuous with the road it meets",
                        end.road.text())));
  }
  const double straight = plan_distance(segment->from, segment->to);
  KORVANE_TRY_ASSIGN(auto found, name_lookup(description, end.road));
  const auto& sections = found->spec.cross_sections;
  const double length = Curve::length(line);
  double section_run = length;
  // The radius rests on the lane widths of the end cross section, so the trimmed stretch may not
  // reach past it: back to the last section's station, or up to the second section's.
  if (end.end == End::End) {
    if (!sections.empty()) section_run = length - sections.back().station;
  } else if (sections.size() >= 2) {
    section_run = sections[1].station;
  }
  // With 30 m of straight road and an end section of 12 m this gives 11. It is negative when less
  // than 1 m is left, which round_joint then refuses.
  return smaller(straight, section_run) - kRunMargin;
}

void apply_joint(MapDescription& description, const RoadStationIndex& index, const RoadId& road,
                 Curve line, double trimmed, double arc, double length, End end) {
  // Old station to new station. With trimmed = 10, arc = 7.854 and an old length of 100, the new
  // length is 97.854. At the start, 5 becomes 3.927 and 50 becomes 47.854; at the end, stations up
  // to 90 stay and 95 becomes 93.927. The two branches agree where they meet, so order is kept,
  // and the clamp absorbs rounding at the ends.
  const auto m = [=](double s) {
    double moved = 0;
    if (end == End::Start) {
      moved = s < trimmed ? s * arc / trimmed : s - trimmed + arc;
    } else {
      const double kept = length - arc;  // where the half arc begins
      moved = s <= kept ? s : (s - kept) * arc / trimmed + kept;
    }
    return std::clamp(moved, 0.0, length);
  };
  restation_road(description, index, road, std::move(line), m);
}

EditResult<void> round_joint(MapDescription& description, const RoadStationIndex& index,
                             const Joint& joint) {
  KORVANE_TRY_ASSIGN(auto road_a, name_lookup(description, joint.a.road));
  KORVANE_TRY_ASSIGN(auto road_b, name_lookup(description, joint.b.road));
  const Curve line_a = road_a->spec.reference_line;
  const Curve line_b = road_b->spec.reference_line;

  KORVANE_TRY_ASSIGN(auto leaving_a, leaving_direction(line_a, joint.a.end));
  KORVANE_TRY_ASSIGN(auto leaving_b, leaving_direction(line_b, joint.b.end));
  KORVANE_TRY_ASSIGN(auto ua, plan_unit(leaving_a));
  // Negated so that both vectors point along the way from A into B. A arriving eastwards at the
  // start of a northbound B gives ua = (1, 0) and ub = (0, 1): 90° and a positive cross product, a
  // left bend.
  KORVANE_TRY_ASSIGN(auto ub, plan_unit(-leaving_b));

  // Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN.
  const double theta = std::acos(std::clamp(dot(ua, ub), -1.0, 1.0));
  if (theta < kCornerLeastDeflection) return {};
  if (theta > kCornerMostDeflection) {
    return fail(joint_error(joint, theta, "the roads all but double back on each other"));
  }
  const double sign = ua.x * ub.y - ua.y * ub.x > 0 ? 1.0 : -1.0;
  const Side side = sign > 0 ? Side::Left : Side::Right;

  // The inside of the bend is `side` of the way from A into B. Looking out of A that is
  // `side`; looking out of B (against the way into it) it is the other side.
  KORVANE_TRY_ASSIGN(auto width_a, inner_width_at_end(description, joint.a, side));
  KORVANE_TRY_ASSIGN(auto width_b, inner_width_at_end(description, joint.b, opposite(side)));
  // One circle serves both roads, so the wider inside decides.
  const double width = larger(width_a, width_b);
  double radius = width + kCornerRadiusMargin;

  KORVANE_TRY_ASSIGN(auto run_a, available_run(description, joint, theta, joint.a, line_a));
  KORVANE_TRY_ASSIGN(auto run_b, available_run(description, joint, theta, joint.b, line_b));
  const double run = smaller(run_a, run_b);

  const double half_tan = std::tan(theta / 2.0);
  double tangent = radius * half_tan;
  if (tangent > run) {
    // For 90° and a width of 3.5 the radius and tangent are both 9.5 m. A run of 6 reduces the
    // radius to 6, which passes as it is at least 3.5 + 1; a run of 4 is refused.
    const double reduced = run / half_tan;
    if (width + kCornerLeastClearance > reduced) {
      return fail(joint_error(
          joint, theta,
          support::format("rounding it needs {:.1} m of straight road on each side and the "
                          "shorter of the two has {:.1} m to spare",
                          tangent, std::max(run, 0.0))));
    }
    radius = reduced;
    tangent = radius * half_tan;
  }
  const double half_arc = radius * theta / 2.0;

  // Equal trims put both tangent points at the same distance from the corner, as a circle touching
  // both lines requires.
  KORVANE_TRY_ASSIGN(auto trimmed_a, trim_end(line_a, joint.a.end, tangent));
  KORVANE_TRY_ASSIGN(auto trimmed_b, trim_end(line_b, joint.b.end, tangent));
  const Point3 pa = end_point(trimmed_a, joint.a.end);
  const Point3 pb = end_point(trimmed_b, joint.b.end);

  const double heading = std::atan2(ua.y, ua.x);
  const double curvature = sign / radius;
  // Both half arcs take this height where they meet, so the roads join without a step.
  const double middle_z = (pa.z + pb.z) / 2.0;
  if (!(half_arc > kPointEpsilon) || !std::isfinite(half_arc)) {
    return fail(MapEditError::from(GeometryError::no_horizontal_extent()));
  }
  if (!std::isfinite(heading) || !std::isfinite(curvature) || !std::isfinite(middle_z)) {
    return fail(MapEditError::from(GeometryError::non_finite_coordinate()));
  }
  const Arc3 first{pa, heading, curvature, half_arc, middle_z};
  const Point3 middle = Arc3::eval(first, half_arc).point;
  const double heading_2 = heading + curvature * half_arc;
  if (!std::isfinite(heading_2) || !std::isfinite(pb.z)) {
    return fail(MapEditError::from(GeometryError::non_finite_coordinate()));
  }
  const Arc3 second{middle, heading_2, curvature, half_arc, pb.z};
  // The second arc starts where the first ends, so this measures the error of the whole chain,
  // including ends that did not coincide before rounding.
  const double miss = plan_distance(Arc3::eval(second, half_arc).point, pb);
  if (miss > kCornerArcMiss) {
    return fail(joint_error(joint, theta,
                            support::format("the arc misses the far road by {:.3} m", miss)));
  }

  const double step = description.metadata.sampling.max_segment_length;
  const auto joined = [step](Curve road, Curve arc, End end,
                             bool arc_reversed) -> EditResult<Curve> {
    // An arc must run in its road's direction before the two can be joined.
    if (arc_reversed) {
      KORVANE_TRY_ASSIGN(auto reversed, Curve::reversed(arc, step));
      arc = std::move(reversed);
    }
    auto line = end == End::End ? Curve::join(std::move(road), std::move(arc))
                                : Curve::join(std::move(arc), std::move(road));
    if (!line) return fail(std::move(line).error());
    return EditResult<Curve>(std::move(line).value());
  };
  // A runs into the first half arc at its joint end, B out of the second.
  KORVANE_TRY_ASSIGN(
      auto new_a,
      joined(std::move(trimmed_a), Curve{first}, joint.a.end, joint.a.end == End::Start));
  // The half arcs run from A towards B. That suits A meeting the joint at its end and B at its
  // start; in the opposite cases the road runs the other way and its arc is reversed.
  KORVANE_TRY_ASSIGN(
      auto new_b,
      joined(std::move(trimmed_b), Curve{second}, joint.b.end, joint.b.end == End::End));

  // Measured in a statement of its own, because the call below moves new_a and the order in which
  // arguments are evaluated is not fixed.
  const double length_a = Curve::length(new_a);
  apply_joint(description, index, joint.a.road, std::move(new_a), tangent, half_arc, length_a,
              joint.a.end);
  const double length_b = Curve::length(new_b);
  // The joint needs two different roads, as collect_joints ensures: new_b was built from the line
  // before either change, so on a single road it would replace the rounding just applied.
  apply_joint(description, index, joint.b.road, std::move(new_b), tangent, half_arc, length_b,
              joint.b.end);
  return {};
}

}  // namespace korvane::core
