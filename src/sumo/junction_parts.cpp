#include "sumo/junction_parts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <utility>
#include <variant>

#include "core/geometry/convex_hull.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "core/keywords/road_words.hpp"
#include "core/map/queries.hpp"
#include "support/disjoint_sets.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Whether the point lies within the convex hull of `area` in plan: the directions from it to
// the area's points leave no gap wider than half a turn.
bool within_hull(const core::Point3& point, const std::vector<core::Point3>& area) {
  std::vector<double> bearings;
  bearings.reserve(area.size());
  for (const core::Point3& p : area) {
    // A point of the area itself is within it.
    if (core::plan_distance(point, p) <= 1e-9) return true;
    bearings.push_back(std::atan2(p.y - point.y, p.x - point.x));
  }
  if (bearings.empty()) return false;
  std::sort(bearings.begin(), bearings.end());
  double widest = bearings.front() + 2 * std::numbers::pi - bearings.back();
  for (std::size_t k = 1; k < bearings.size(); ++k) {
    widest = std::max(widest, bearings[k] - bearings[k - 1]);
  }
  return widest <= std::numbers::pi + 1e-9;
}

core::Point3 middle(const std::vector<core::Point3>& points) {
  core::Point3 sum;
  for (const core::Point3& p : points) sum = sum + p;
  return sum / static_cast<double>(points.size());
}

// Where a node stands: the approaches' meeting point where it lies within the area (the road
// ends and the connecting roads' lanes across their width), else the middle of the road ends
// (of the area, without any). Two roads merging at a shallow angle meet far down one of them,
// where netconvert would draw the junction's outline out to, cutting that road's lanes short.
core::Point3 within_area(const core::Point3& meeting, const std::vector<core::Point3>& area,
                         const std::vector<core::Point3>& ends) {
  if (area.empty() || within_hull(meeting, area)) return meeting;
  return middle(ends.empty() ? area : ends);
}

// How far apart two convex hulls lie in plan; 0 where they overlap, infinite where one is empty.
double gap(const std::vector<core::PlanPoint>& a, const std::vector<core::PlanPoint>& b) {
  if (a.empty() || b.empty()) return kInfinity;
  if ((a.size() >= 3 && core::point_in_ring(b.front(), a)) ||
      (b.size() >= 3 && core::point_in_ring(a.front(), b)) ||
      (a.size() >= 2 && b.size() >= 2 && core::rings_intersect(a, b))) {
    return 0;
  }
  double least = kInfinity;
  for (const auto* from : {&a, &b}) {
    const auto& to = from == &a ? b : a;
    for (const core::PlanPoint& p : *from) {
      for (std::size_t i = 0; i < to.size(); ++i) {
        least = std::min(least, core::segment_distance(p, {to[i], to[(i + 1) % to.size()]}));
      }
    }
  }
  return least;
}

std::vector<core::PlanPoint> hull_of(const std::vector<core::Point3>& points) {
  std::vector<core::PlanPoint> plan;
  plan.reserve(points.size());
  for (const core::Point3& p : points) plan.push_back({p.x, p.y});
  return core::convex_hull(std::move(plan));
}

// A road end linked to a junction.
struct LinkedEnd {
  core::RoadEndpoint end;
  core::Point3 point;
};

core::RoadEndpoint other_end(const core::RoadEndpoint& end) {
  return {end.road, end.end == core::End::Start ? core::End::End : core::End::Start};
}

// The road ends a road outside any junction runs to from each road end: its own road's other
// end, and the other end of every road whose link names it (a road joined to it directly, as a
// file's main line runs on from a road that ends at a junction). Where both ends of such a
// road lie at one junction, the node of its places would swallow it.
class RoadsFrom {
 public:
  explicit RoadsFrom(const core::Map& map) {
    for (const core::Road& road : map.roads) {
      if (road.junction) continue;
      for (const core::End end : {core::End::Start, core::End::End}) {
        const auto& link = end == core::End::Start ? road.link.predecessor : road.link.successor;
        const auto* joined = link ? std::get_if<core::RoadEndpoint>(&*link) : nullptr;
        if (joined == nullptr) continue;
        linking_[joined->road][joined->end == core::End::Start ? 0 : 1].push_back(
            other_end({road.id, end}));
      }
    }
  }

  std::vector<core::RoadEndpoint> far_ends(const core::RoadEndpoint& end) const {
    std::vector<core::RoadEndpoint> out{other_end(end)};
    if (const auto found = linking_.find(end.road); found != linking_.end()) {
      const auto& more = found->second[end.end == core::End::Start ? 0 : 1];
      out.insert(out.end(), more.begin(), more.end());
    }
    return out;
  }

 private:
  std::unordered_map<core::RoadId, std::array<std::vector<core::RoadEndpoint>, 2>> linking_;
};

// What the pass over the map's connections finds: road ends and connecting roads as elements,
// joined where a movement of their junction leads from one into the other, whatever road runs
// between them: a loop, a teardrop or a roundabout's ring whose two ends meet the junction, or
// a short piece across its middle, never parts it.
class Movements {
 public:
  Movements(const core::Map& map, const std::map<core::JunctionId, std::vector<LinkedEnd>>& ends)
      : map_(map) {
    for (const auto& [junction, linked] : ends) {
      for (const LinkedEnd& end : linked) {
        end_index_[end.end.road][end.end.end == core::End::Start ? 0 : 1] = junctions_.size();
        junctions_.push_back(junction);
      }
    }
    for (const core::Road& road : map.roads) {
      if (!road.junction) continue;
      road_index_.emplace(road.id, junctions_.size());
      junctions_.push_back(*road.junction);
    }
    sets_ = support::DisjointSets(junctions_.size());
    moved_.assign(junctions_.size(), false);
    for (const core::LaneConnection& c : map.connections) {
      const auto from = element(c.from);
      const auto to = element(c.to);
      if (!from || !to || junctions_[*from] != junctions_[*to]) continue;
      // Two road ends are one movement's only where the connection is the junction's own (a
      // direct junction's); a connecting road belongs to one junction.
      const bool direct = !road_index_of(c.from) && !road_index_of(c.to);
      if (direct && c.junction != junctions_[*from]) continue;
      moved_[*from] = moved_[*to] = true;
      sets_.join(*from, *to);
    }
  }

  std::size_t end_root(const core::RoadEndpoint& end) { return sets_.root(index_of(end)); }
  bool end_moved(const core::RoadEndpoint& end) const { return moved_[index_of(end)]; }
  // The root of a connecting road a movement passes; none for one no movement passes.
  std::optional<std::size_t> road_root(const core::RoadId& road) {
    const auto found = road_index_.find(road);
    if (found == road_index_.end() || !moved_[found->second]) return std::nullopt;
    return sets_.root(found->second);
  }

 private:
  std::size_t index_of(const core::RoadEndpoint& end) const {
    const auto& index = end_index_.at(end.road)[end.end == core::End::Start ? 0 : 1];
    KORVANE_ASSERT(index.has_value(), "a road end linked to a junction is an element");
    return *index;
  }

  std::optional<std::size_t> end_element(const core::RoadEndpoint& end) const {
    const auto found = end_index_.find(end.road);
    if (found == end_index_.end()) return std::nullopt;
    return found->second[end.end == core::End::Start ? 0 : 1];
  }

  std::optional<std::size_t> road_index_of(const core::LaneEndpoint& end) const {
    const core::Lane* lane = map_.lanes.get(end.lane);
    if (lane == nullptr) return std::nullopt;
    const auto found = road_index_.find(lane->road);
    if (found == road_index_.end()) return std::nullopt;
    return found->second;
  }

  std::optional<std::size_t> element(const core::LaneEndpoint& end) const {
    if (const auto road = road_index_of(end)) return road;
    const core::Lane* lane = map_.lanes.get(end.lane);
    if (lane == nullptr) return std::nullopt;
    return end_element({lane->road, end.end});  // none: not linked there
  }

  const core::Map& map_;
  std::unordered_map<core::RoadId, std::array<std::optional<std::size_t>, 2>> end_index_;
  std::unordered_map<core::RoadId, std::size_t> road_index_;
  std::vector<core::JunctionId> junctions_;  // of each element
  support::DisjointSets sets_{0};
  std::vector<bool> moved_;
};

// The lanes of connecting roads across their width, each road's sampled once.
class LaneAreas {
 public:
  LaneAreas(const core::Map& map, double step) : map_(map), step_(step) {}

  void add(const core::RoadId& road, std::vector<core::Point3>& out) {
    auto [found, added] = areas_.try_emplace(road);
    if (added) {
      for (const core::Lane* lane : core::road_lanes(map_, road)) {
        for (const core::Curve* side : {&lane->left_boundary, &lane->right_boundary}) {
          // A boundary that cannot be sampled fails the connection search, which samples the
          // lanes; here it covers nothing.
          auto line = core::Curve::to_polyline(*side, step_);
          if (line) found->second.insert(found->second.end(), line->points.begin(), line->points.end());
        }
      }
    }
    out.insert(out.end(), found->second.begin(), found->second.end());
  }

 private:
  const core::Map& map_;
  double step_;
  std::unordered_map<core::RoadId, std::vector<core::Point3>> areas_;
};

// One part of a junction while they are worked out.
struct Part {
  std::vector<std::size_t> ends;  // positions in the junction's ends, ascending
  std::vector<core::RoadId> connecting;
  bool moved = false;
  std::vector<core::Point3> area;
  std::vector<core::PlanPoint> hull;
  bool stray = false;
};

// Every part of one junction, the parts joined as the rules of junction_parts.hpp say.
class JunctionSplit {
 public:
  JunctionSplit(const core::Map& map, const core::JunctionId& junction,
                const std::vector<LinkedEnd>& ends, Movements& movements, LaneAreas& areas,
                const RoadsFrom& roads)
      : record_(map.junctions.get(junction)), ends_(ends), areas_(areas), roads_(roads) {
    std::map<std::size_t, std::size_t> part_of_root;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const std::size_t root = movements.end_root(ends[i].end);
      auto [at, added] = part_of_root.try_emplace(root, parts_.size());
      if (added) parts_.emplace_back();
      parts_[at->second].ends.push_back(i);
      parts_[at->second].moved = parts_[at->second].moved || movements.end_moved(ends[i].end);
    }
    if (record_ != nullptr) {
      for (const core::RoadId& road : record_->connecting_roads) {
        const auto root = movements.road_root(road);
        const auto at = root ? part_of_root.find(*root) : part_of_root.end();
        if (at != part_of_root.end()) parts_[at->second].connecting.push_back(road);
      }
    }
  }

  // Whether the junction stays one place: one part, which a movement passes, or of a junction
  // without connecting roads, or lying near them.
  bool whole() {
    if (parts_.size() != 1) return false;
    return parts_.front().moved || !has_connecting() || !far_from_connecting(parts_.front());
  }

  // Joins the parts; those left are the junction's places, the strays among them no part of it.
  std::vector<Part> split() {
    for (Part& part : parts_) {
      for (const std::size_t i : part.ends) part.area.push_back(ends_[i].point);
      for (const core::RoadId& road : part.connecting) areas_.add(road, part.area);
      part.hull = hull_of(part.area);
    }
    // Parts movements pass, near one another.
    for (bool joined = true; joined;) {
      joined = false;
      for (std::size_t a = 0; a < parts_.size() && !joined; ++a) {
        for (std::size_t b = a + 1; b < parts_.size() && !joined; ++b) {
          if (!parts_[a].moved || !parts_[b].moved) continue;
          if (gap(parts_[a].hull, parts_[b].hull) > kPartsApart) continue;
          join(a, b);
          joined = true;
        }
      }
    }
    // Ends no movement reaches, to the nearest part.
    for (std::size_t a = 0; a < parts_.size();) {
      if (parts_[a].moved) {
        ++a;
        continue;
      }
      std::optional<std::size_t> nearest;
      double least = kLoneReach;
      for (std::size_t b = 0; b < parts_.size(); ++b) {
        if (b == a || between(a, b)) continue;
        const double apart = gap(parts_[a].hull, parts_[b].hull);
        if (apart <= least) {
          least = apart;
          nearest = b;
        }
      }
      if (!nearest) {
        parts_[a].stray = has_connecting() && far_from_connecting(parts_[a]);
        ++a;
        continue;
      }
      join(std::min(a, *nearest), std::max(a, *nearest));
      a = 0;  // the parts are taken again, from the first
    }
    return std::move(parts_);
  }

  // How far the part lies from the junction's connecting roads.
  double from_connecting(const Part& part) {
    std::vector<core::Point3> own;
    for (const std::size_t i : part.ends) own.push_back(ends_[i].point);
    return gap(hull_of(own), connecting_hull());
  }

  const core::Junction* record() const { return record_; }

 private:
  bool has_connecting() const { return record_ != nullptr && !record_->connecting_roads.empty(); }

  bool far_from_connecting(const Part& part) { return from_connecting(part) > kLoneReach; }

  const std::vector<core::PlanPoint>& connecting_hull() {
    if (!connecting_hull_) {
      std::vector<core::Point3> area;
      if (record_ != nullptr) {
        for (const core::RoadId& road : record_->connecting_roads) areas_.add(road, area);
      }
      connecting_hull_ = hull_of(area);
    }
    return *connecting_hull_;
  }

  // Whether a road outside the junction runs from one part to the other.
  bool between(std::size_t a, std::size_t b) const {
    const auto holds = [&](std::size_t p, const core::RoadEndpoint& end) {
      return std::any_of(parts_[p].ends.begin(), parts_[p].ends.end(),
                         [&](std::size_t i) { return ends_[i].end == end; });
    };
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
      for (const std::size_t i : parts_[from].ends) {
        for (const core::RoadEndpoint& other : roads_.far_ends(ends_[i].end)) {
          if (holds(to, other)) return true;
        }
      }
    }
    return false;
  }

  // Joins part b into part a (a < b).
  void join(std::size_t a, std::size_t b) {
    Part& into = parts_[a];
    Part& from = parts_[b];
    into.ends.insert(into.ends.end(), from.ends.begin(), from.ends.end());
    std::sort(into.ends.begin(), into.ends.end());
    into.connecting.insert(into.connecting.end(), from.connecting.begin(), from.connecting.end());
    into.moved = into.moved || from.moved;
    into.stray = false;
    into.area.insert(into.area.end(), from.area.begin(), from.area.end());
    into.hull = hull_of(into.area);
    parts_.erase(parts_.begin() + static_cast<std::ptrdiff_t>(b));
    // Parts stay in the order of their first ends.
    std::stable_sort(parts_.begin(), parts_.end(),
                     [](const Part& x, const Part& y) { return x.ends.front() < y.ends.front(); });
  }

  const core::Junction* record_;
  const std::vector<LinkedEnd>& ends_;
  LaneAreas& areas_;
  const RoadsFrom& roads_;
  std::vector<Part> parts_;
  std::optional<std::vector<core::PlanPoint>> connecting_hull_;
};

}  // namespace

const JunctionPlace* JunctionParts::at(const core::RoadId& road, core::End end) const {
  const auto found = place_of.find(road);
  if (found == place_of.end()) return nullptr;
  const auto& place = found->second[end == core::End::Start ? 0 : 1];
  return place ? &places[*place] : nullptr;
}

JunctionParts junction_parts(const core::Map& map, const SumoNames& names, double step) {
  std::map<core::JunctionId, std::vector<LinkedEnd>> linked;
  for (const core::Road& road : map.roads) {
    if (road.junction) continue;
    for (const core::End end : {core::End::Start, core::End::End}) {
      const auto& link = end == core::End::Start ? road.link.predecessor : road.link.successor;
      const auto* junction = link ? std::get_if<core::JunctionId>(&*link) : nullptr;
      if (junction != nullptr) {
        linked[*junction].push_back(LinkedEnd{{road.id, end}, core::road_end_point(road, end)});
      }
    }
  }
  JunctionParts out;
  if (linked.empty()) return out;
  const auto centres = core::junction_centres(map.roads);
  std::set<std::string> taken;
  for (const auto& [junction, name] : names.junction_names) taken.insert(name);
  const RoadsFrom roads(map);
  Movements movements(map, linked);
  LaneAreas areas(map, step);
  const auto place_end = [&out](const core::RoadEndpoint& end, std::size_t place) {
    out.place_of[end.road][end.end == core::End::Start ? 0 : 1] = place;
  };

  for (const auto& [junction, ends] : linked) {
    const std::string name = sumo_junction_name(names, junction);
    JunctionSplit split(map, junction, ends, movements, areas, roads);
    std::vector<core::Point3> points;
    for (const LinkedEnd& end : ends) points.push_back(end.point);
    if (split.whole()) {
      // Where the junction's node has always stood.
      core::Point3 at = ends.front().point;
      if (const auto found = centres.find(junction); found != centres.end() && found->second) {
        std::vector<core::Point3> area = points;
        if (split.record() != nullptr) {
          for (const core::RoadId& road : split.record()->connecting_roads) areas.add(road, area);
        }
        at = split.record() != nullptr ? within_area(*found->second, area, points)
                                       : *found->second;
      }
      for (const LinkedEnd& end : ends) place_end(end.end, out.places.size());
      out.places.push_back(JunctionPlace{"j_" + name, at, junction});
      continue;
    }
    std::vector<Part> parts = split.split();
    // The part with the most ends takes the junction's own node.
    std::optional<std::size_t> main;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      if (parts[p].stray) continue;
      if (!main || parts[p].ends.size() > parts[*main].ends.size()) main = p;
    }
    std::size_t k = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const Part& part = parts[p];
      std::vector<core::RoadEndpoint> own;
      std::vector<core::Point3> own_points;
      for (const std::size_t i : part.ends) {
        own.push_back(ends[i].end);
        own_points.push_back(ends[i].point);
      }
      if (part.stray) {
        const core::RoadEndpoint& first = own.front();
        std::string node = support::format("n_{}_{}", sumo_road_name(names, first.road),
                                           core::end_word(first.end));
        for (const core::RoadEndpoint& end : own) {
          out.strays.push_back(StrayEnd{end, junction, split.from_connecting(part), node});
          place_end(end, out.places.size());
        }
        out.places.push_back(JunctionPlace{std::move(node), middle(own_points), std::nullopt});
        continue;
      }
      std::string node = "j_" + name;
      if (p != *main) {
        do {
          node = support::format("{}.{}", name, ++k);
        } while (taken.contains(node));
        node = "j_" + node;
      }
      const auto meeting = core::road_ends_centre(map.roads, own);
      const core::Point3 at =
          meeting ? within_area(*meeting, part.area, own_points) : middle(own_points);
      for (const core::RoadEndpoint& end : own) place_end(end, out.places.size());
      out.places.push_back(JunctionPlace{std::move(node), at, junction});
    }
  }
  std::sort(out.strays.begin(), out.strays.end(), [&map](const StrayEnd& a, const StrayEnd& b) {
    const auto order = [&map](const StrayEnd& s) {
      return std::pair(map.roads.position_of(s.end.road), s.end.end == core::End::End);
    };
    return order(a) < order(b);
  });
  return out;
}

}  // namespace korvane::sumo
