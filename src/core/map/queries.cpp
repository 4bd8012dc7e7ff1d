/*
 * Answers questions about a built map without changing it. Connection lookups scan the whole
 * connection arena, while lanes, roads, building parts and objects are fetched from their arenas
 * by identifier. Pointers handed back refer to elements the map holds, so they last only as long
 * as those elements stay in place. The junction centre functions share one path: road ends become
 * approach lines through approach_at and record_approach, and meeting_point reduces these to a
 * single point.
 */
#include "core/map/queries.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "core/geometry/frame_stations.hpp"
#include "core/geometry/lane_height.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/junction.hpp"
#include "support/fault.hpp"

namespace korvane::core {

using support::fail;

std::vector<const LaneConnection*> connections_from(const Map& map, const LaneId& lane) {
  std::vector<const LaneConnection*> out;
  for (const LaneConnection& connection : map.connections) {
    if (connection.from.lane == lane) out.push_back(&connection);
  }
  return out;
}

std::vector<const LaneConnection*> connections_to(const Map& map, const LaneId& lane) {
  std::vector<const LaneConnection*> out;
  for (const LaneConnection& connection : map.connections) {
    if (connection.to.lane == lane) out.push_back(&connection);
  }
  return out;
}

std::vector<LaneId> successors(const Map& map, const LaneId& lane) {
  std::vector<LaneId> out;
  for (const LaneConnection& connection : map.connections) {
    if (connection.from.lane == lane) out.push_back(connection.to.lane);
  }
  return out;
}

Point3 road_end_point(const Road& road, End end) {
  return end == End::Start ? Curve::start(road.reference_line) : Curve::end(road.reference_line);
}

bool starts_without_lanes(const Road& road) {
  // A road with no sections at all answers false, so true means that a first section exists and
  // begins late.
  return !road.sections.empty() && road.sections.front().station > kJointTolerance;
}

std::optional<Point3> lane_end_point(const Map& map, const LaneEndpoint& end) {
  const Lane* lane = map.lanes.get(end.lane);
  if (lane == nullptr) return std::nullopt;
  return end.end == End::Start ? Curve::start(lane->centerline) : Curve::end(lane->centerline);
}

std::optional<double> lane_end_gap(const Map& map, const LaneEndpoint& a, const LaneEndpoint& b) {
  const std::optional<Point3> p = lane_end_point(map, a);
  const std::optional<Point3> q = lane_end_point(map, b);
  if (!p || !q) return std::nullopt;
  return distance(*p, *q);
}

std::vector<LaneId> lane_route(const Map& map, const LaneId& start) {
  // The first connection leaving each lane, found in one pass instead of one per step.
  std::unordered_map<LaneId, const LaneId*> first_next;
  first_next.reserve(map.connections.size());
  for (const LaneConnection& connection : map.connections) {
    // try_emplace leaves an existing entry alone, so where a lane forks, the connection earliest
    // in the arena wins.
    first_next.try_emplace(connection.from.lane, &connection.to.lane);
  }
  std::vector<LaneId> route{start};
  std::unordered_set<LaneId> seen{start};
  for (;;) {
    const auto next = first_next.find(route.back());
    if (next == first_next.end()) break;
    // insert reports false for a lane already on the route, which ends a ring: A to B to C and
    // back to A gives A, B, C. Without this test the loop would never finish there.
    if (!seen.insert(*next->second).second) break;
    route.push_back(*next->second);
  }
  return route;
}

const Lane* first_drivable_lane_outside_junction(const Map& map) {
  for (const Lane& lane : map.lanes) {
    if (lane.lane_type != LaneType::Driving && lane.lane_type != LaneType::Biking) continue;
    const Road* road = map.roads.get(lane.road);
    // A lane whose road is not in the arena is passed over too.
    if (road != nullptr && !road->junction) return &lane;
  }
  return nullptr;
}

namespace {

std::vector<const Lane*> resolve_lanes(const Map& map, const std::vector<LaneId>& ids) {
  std::vector<const Lane*> out;
  out.reserve(ids.size());
  for (const LaneId& id : ids) {
    // Identifiers the arena does not hold are dropped, so the result can be shorter than the list
    // and positions in the two need not match.
    if (const Lane* lane = map.lanes.get(id)) out.push_back(lane);
  }
  return out;
}

}  // namespace

std::vector<const Lane*> road_lanes(const Map& map, const RoadId& road) {
  const Road* found = map.roads.get(road);
  return found ? resolve_lanes(map, found->lanes) : std::vector<const Lane*>{};
}

std::vector<const Lane*> section_lanes(const Map& map, const RoadId& road,
                                       std::uint64_t section) {
  const Road* found = map.roads.get(road);
  // The index is unsigned, so the upper bound is the only check it needs.
  if (!found || section >= found->sections.size()) return {};
  return resolve_lanes(map, found->sections[section].lanes);
}

std::vector<const BuildingPart*> building_parts_of(const Map& map, const BuildingId& building) {
  std::vector<const BuildingPart*> out;
  const Building* found = map.buildings.get(building);
  if (!found) return out;
  for (const BuildingPartId& id : found->parts) {
    if (const BuildingPart* part = map.building_parts.get(id)) out.push_back(part);
  }
  return out;
}

support::Result<std::vector<CurveSample>, GeometryError> road_samples(const Map& map,
                                                                      const RoadId& road) {
  const Road* found = map.roads.get(road);
  if (!found) return std::vector<CurveSample>{};
  const double step = map.metadata.sampling.max_segment_length;
  std::vector<double> stations;
  // Stations are gathered unsorted and may repeat, as when a structure span begins exactly where a
  // cross section does.
  for (const CrossSection& section : found->sections) stations.push_back(section.station);
  for (const StructureSpan& span : found->structure.spans) {
    stations.push_back(span.from);
    stations.push_back(span.to);
  }
  const std::vector<const Lane*> lanes = road_lanes(map, road);
  for (const Lane* lane : lanes) {
    for (const HeightKnot& knot : lane->height.knots) stations.push_back(knot.station);
  }
  // The stations the build sampled the road's frames at (see the road-frame stage).
  const double length = Curve::length(found->reference_line);
  for (const Lane* lane : lanes) {
    if (auto added = append_width_stations(lane->width, step, length, stations); !added) {
      return fail(added.error());
    }
  }
  if (auto added = append_banking_stations(found->superelevation, step, length, stations);
      !added) {
    return fail(added.error());
  }
  return Curve::sample_with_stations(found->reference_line, step, stations);
}

EdgeHeights edge_heights(const Lane& lane, double s) {
  // With an inner height of 0 and an outer height of 0.15, a left lane gives left 0.15 and right
  // 0, a right lane the opposite.
  const InnerOuter h = LaneHeight::at(lane.height, s);
  // The outer edge of a left lane is its left edge; of a right lane, its right edge.
  return lane.side == Side::Left ? EdgeHeights{h.outer, h.inner} : EdgeHeights{h.inner, h.outer};
}

namespace {

struct Approach {
  Point3 point;
  double dx, dy;
};

// An approach along the tangent's horizontal direction; none when that is shorter than 1e-9.
void record_approach(std::vector<Approach>& approaches, const Point3& point,
                     const Point3& tangent) {
  // Only the plan direction counts: a tangent of (3, 4, 12) has h = 5 and is stored as (0.6, 0.8).
  // The check below also keeps a vertical tangent from dividing by zero.
  const double h = std::hypot(tangent.x, tangent.y);
  if (h < 1e-9) return;
  approaches.push_back(Approach{point, tangent.x / h, tangent.y / h});
}

// The end's point and tangent, or nothing when the tangent cannot be found.
std::optional<std::pair<Point3, Point3>> approach_at(const Road& road, End end) {
  auto tangent = end == End::Start ? Curve::start_tangent(road.reference_line)
                                   : Curve::end_tangent(road.reference_line);
  if (!tangent) return std::nullopt;
  return std::pair<Point3, Point3>(road_end_point(road, end), *tangent);
}

// Hands each end of the road linked to a junction to visit(junction, end) in turn, the start
// first: the end's point and tangent, or nothing when the tangent cannot be found.
template <class Visit>
void each_approach(const Road& road, Visit&& visit) {
  // A road with both ends linked to the same junction is visited twice and adds two approach
  // lines. An end linked to another road holds a RoadEndpoint, so get_if gives null and the end is
  // skipped.
  for (const End end : {End::Start, End::End}) {
    const auto& link = end == End::Start ? road.link.predecessor : road.link.successor;
    if (!link) continue;
    const JunctionId* target = std::get_if<JunctionId>(&*link);
    if (!target) continue;
    visit(*target, approach_at(road, end));
  }
}

std::optional<Point3> meeting_point(const std::vector<Approach>& approaches) {
  if (approaches.empty()) return std::nullopt;

  // Least squares over the approach lines: A c = b with A = Σ (I − d dᵀ), b = Σ (I − d dᵀ) p.
  double axx = 0, axy = 0, ayy = 0, bx = 0, by = 0;
  Point3 mean;
  for (const Approach& a : approaches) {
    // I − d dᵀ keeps only the offset across the line. It is the same for d and −d, so it does not
    // matter whether a tangent points into the junction or away from it.
    const double mxx = 1 - a.dx * a.dx, mxy = -a.dx * a.dy, myy = 1 - a.dy * a.dy;
    axx += mxx;
    axy += mxy;
    ayy += myy;
    bx += mxx * a.point.x + mxy * a.point.y;
    by += mxy * a.point.x + myy * a.point.y;
    mean = mean + a.point;
  }
  mean = mean / static_cast<double>(approaches.size());
  const double det = axx * ayy - axy * axy;
  // A single approach, or several parallel ones, leaves A singular because nothing fixes the
  // position along the line. For one approach the mean is simply its own end point.
  if (std::abs(det) < 1e-9) return mean;
  // Cramer's rule for the symmetric 2×2 system; det is known to be far enough from zero here.
  const Point3 met{(ayy * bx - axy * by) / det, (axx * by - axy * bx) / det, mean.z};
  // Nearly parallel approaches (a lane split, a road running on through) meet far away, or
  // wherever rounding puts them: then too the mean of their ends. Where the lines of a real
  // junction meet lies within a few times the ends' own spread.
  double reach = 0;
  for (const Approach& a : approaches) {
    reach = std::max(reach, std::hypot(a.point.x - mean.x, a.point.y - mean.y));
  }
  // With the farthest end 10 m from the mean, a meeting point up to 110 m away is kept. The added
  // 10 m leaves some room when the ends lie almost on top of each other.
  if (std::hypot(met.x - mean.x, met.y - mean.y) > 10 * reach + 10) return mean;
  return met;
}

}  // namespace

std::optional<Point3> junction_centre(const Arena<Road, RoadId>& roads,
                                      const JunctionId& junction) {
  std::vector<Approach> approaches;
  bool failed = false;
  for (const Road& road : roads) {
    // Roads that belong to a junction are its connecting roads, not arrivals, so they add no line.
    if (road.junction || failed) continue;
    each_approach(road, [&](const JunctionId& target, const auto& end) {
      if (target != junction || failed) return;
      // One missing tangent voids the whole answer rather than giving a centre from the remaining
      // roads. The flag is tested in the visitor as well, since the same road's other end may
      // still follow.
      if (!end) {
        failed = true;
        return;
      }
      record_approach(approaches, end->first, end->second);
    });
  }
  if (failed) return std::nullopt;
  return meeting_point(approaches);
}

std::optional<Point3> road_ends_centre(const Arena<Road, RoadId>& roads,
                                       std::span<const RoadEndpoint> ends) {
  std::vector<Approach> approaches;
  // The caller picks the ends, so roads inside a junction are not filtered out here, and an end
  // listed twice weighs twice.
  for (const RoadEndpoint& end : ends) {
    const Road* road = roads.get(end.road);
    if (road == nullptr) continue;
    const auto approach = approach_at(*road, end.end);
    if (!approach) return std::nullopt;
    record_approach(approaches, approach->first, approach->second);
  }
  return meeting_point(approaches);
}

std::unordered_map<JunctionId, std::optional<Point3>> junction_centres(
    const Arena<Road, RoadId>& roads) {
  struct Gathered {
    std::vector<Approach> approaches;
    bool failed = false;
  };
  std::unordered_map<JunctionId, Gathered> gathered;
  for (const Road& road : roads) {
    if (road.junction) continue;
    each_approach(road, [&](const JunctionId& target, const auto& end) {
      // The entry is created before the end is checked, so a junction whose tangent failed still
      // appears in the result, with no point. A junction that no outside road links to has no
      // entry at all.
      Gathered& junction = gathered[target];
      if (!end) {
        junction.failed = true;
        return;
      }
      if (!junction.failed) record_approach(junction.approaches, end->first, end->second);
    });
  }
  std::unordered_map<JunctionId, std::optional<Point3>> centres;
  centres.reserve(gathered.size());
  for (const auto& [junction, found] : gathered) {
    centres.emplace(junction, found.failed ? std::nullopt : meeting_point(found.approaches));
  }
  return centres;
}

std::vector<LaneId> rule_lanes(const Rule& rule) {
  if (const auto* light = std::get_if<TrafficLightRule>(&rule)) return light->lanes;
  if (const auto* limit = std::get_if<SpeedLimitRule>(&rule)) return limit->lanes;
  // std::get throws if the rule holds another alternative, so a new kind of rule needs its own
  // branch above.
  const auto& way = std::get<RightOfWayRule>(rule);
  std::vector<LaneId> out = way.right_of_way;
  out.insert(out.end(), way.yielding.begin(), way.yielding.end());
  return out;
}

std::vector<LaneGroup> group_lanes_by_object(const Map& map, std::span<const ObjectId> objects,
                                             std::span<const LaneId> lanes) {
  // Returning early here keeps the promise that no group is empty, which the two shortcuts below
  // rely on.
  if (lanes.empty()) return {};
  std::vector<LaneId> remaining(lanes.begin(), lanes.end());
  if (objects.empty()) return {LaneGroup{std::nullopt, std::move(remaining)}};
  // The object is not looked up, so it takes the lanes even if it does not list them or is not on
  // the map.
  if (objects.size() == 1) return {LaneGroup{objects.front(), std::move(remaining)}};
  std::vector<LaneGroup> groups;
  // If A serves lanes 1 and 2, B serves 2 and 3, and the lanes are 1 to 4, the groups are A with 1
  // and 2, B with 3, and no object with 4. An object that is not on the map serves nothing and
  // gets no group.
  for (const ObjectId& id : objects) {
    const MapObject* object = map.objects.get(id);
    std::vector<LaneId> served, others;
    for (const LaneId& lane : remaining) {
      const bool serves = object && std::find(object->lanes.begin(), object->lanes.end(), lane) !=
                                        object->lanes.end();
      (serves ? served : others).push_back(lane);
    }
    if (!served.empty()) groups.push_back(LaneGroup{id, std::move(served)});
    // Served lanes drop out before the next object is tried, so each listed entry lands in exactly
    // one group, and the lanes keep their given order.
    remaining = std::move(others);
  }
  if (!remaining.empty()) groups.push_back(LaneGroup{std::nullopt, std::move(remaining)});
  return groups;
}

}  // namespace korvane::core
