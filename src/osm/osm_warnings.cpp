/*
 * Gathers, as finished sentences, what a map holds that plain OSM cannot carry. The collector at
 * the end checks one kind of loss after another, and the helpers before it each answer one
 * question about the map, such as whether roads are banked, how far they rise, or which lights and
 * stop lines fall together. The checks are independent: each appends to one output list, so the
 * order of the code is the order of the sentences. Counts decide both whether a sentence appears
 * and whether it reads as singular or plural.
 */
#include "osm/osm_warnings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "core/geometry/spatial_grid.hpp"
#include "export/map_projector.hpp"
#include "export/plane_warnings.hpp"
#include "osm/building_tags.hpp"
#include "osm/geometry_queries.hpp"
#include "osm/road_furniture.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::osm {

namespace {

// Objects nearer than this in plan share one node.
constexpr double kSharedNodeDistance = 0.5;
// In metres: a rise of a micrometre or less counts as flat.
constexpr double kReliefThreshold = 0.000001;
// In metres: a footprint ring whose heights differ by 5 cm or less counts as level.
constexpr double kSlopingBase = 0.05;

// The ids come out in the order given, which is map order for the lists built below.
std::string id_list(const std::vector<const core::Road*>& roads) {
  std::string out;
  for (const core::Road* road : roads) {
    if (!out.empty()) out += ", ";
    out += road->id.text();
  }
  return out;
}

// A piece whose four coefficients are all zero is no banking, so a road may have superelevation
// pieces and still not count. The first nonzero coefficient ends the search.
bool has_superelevation(const core::Map& map) {
  for (const core::Road& road : map.roads) {
    for (const core::Poly3Piece& piece : road.superelevation.pieces) {
      // A coefficient that is not a number is not zero.
      if (!(piece.a == 0 && piece.b == 0 && piece.c == 0 && piece.d == 0)) return true;
    }
  }
  return false;
}

// The highest z of every road's sampled reference line less the lowest; nothing when no
// sample has a z.
std::optional<double> relief(const core::Map& map) {
  // Starting at opposite infinities lets the first height replace both bounds. With no height at
  // all, low stays above high, which the test after the loop turns into nothing.
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const core::Road& road : map.roads) {
    auto line = core::Curve::to_polyline(road.reference_line,
                                         map.metadata.sampling.max_segment_length);
    // A line that cannot be sampled is left out, since the result has no place for an error and
    // the other roads can still give a relief.
    if (!line) continue;
    for (const core::Point3& p : line->points) {
      if (std::isnan(p.z)) continue;
      low = std::min(low, p.z);
      high = std::max(high, p.z);
    }
  }
  if (!(low <= high)) return std::nullopt;
  // Taken over the whole map, not road by road: one road level at 0 m and another level at 8 m
  // give 8 m.
  return high - low;
}

// A light or stop line cut down to what pairing needs: the highway value it brings, its anchor and
// the road of its first lane. The object pointer borrows from the map, which must outlive it.
struct NodeObject {
  const core::MapObject* object;
  std::string_view highway;
  core::Point3 anchor;
  std::optional<core::RoadId> road;
};

// How many pairs the shared-node sentence names before it says how many more there are.
constexpr std::size_t kShownPairs = 3;

// Lights and stop lines near enough to share a node, as one sentence: how many pairs, the
// first few (earlier object first, in map order) and how many more.
void add_shared_nodes(const core::Map& map, std::vector<std::string>& out) {
  std::vector<NodeObject> objects;
  for (const core::MapObject& object : map.objects) {
    std::string_view highway;
    if (std::holds_alternative<core::TrafficLightObject>(object.kind)) {
      highway = "traffic_signals";
    } else if (std::holds_alternative<core::StopLineObject>(object.kind)) {
      highway = "stop";
    } else {
      continue;
    }
    std::optional<core::RoadId> road;
    if (!object.lanes.empty()) {
      // The first lane alone decides the road, as it does when add_furniture places the object.
      if (const core::Lane* lane = map.lanes.get(object.lanes.front())) road = lane->road;
    }
    objects.push_back({&object, highway, object_anchor(object), std::move(road)});
  }
  // The grid only narrows the candidates: each anchor goes in as a box of no size, and the exact
  // distance is tested further down. It spares comparing each object with all the others.
  core::CellGrid<std::size_t> grid(kSharedNodeDistance);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const core::Point3& p = objects[i].anchor;
    grid.insert(i, p.x, p.y, p.x, p.y);
  }
  std::uint64_t pairs = 0;
  std::string shown;
  std::vector<std::size_t> near;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const NodeObject& a = objects[i];
    near.clear();
    const core::CellRange range =
        core::grid_cell_range(a.anchor.x - kSharedNodeDistance, a.anchor.y - kSharedNodeDistance,
                              a.anchor.x + kSharedNodeDistance, a.anchor.y + kSharedNodeDistance,
                              kSharedNodeDistance);
    // Taking only later indices counts a pair once and names the earlier object first: objects 2
    // and 5 meet when i is 2 and not again when i is 5.
    grid.visit(range, [&](std::size_t j) {
      if (j > i) near.push_back(j);
    });
    // Sorting puts the partners in map order whatever order the cells are visited in, and an index
    // met twice is cut to one so that its pair is not counted twice.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (const std::size_t j : near) {
      const NodeObject& b = objects[j];
      // A pair needs one light and one stop line on the same road; two of a kind are passed over.
      if (a.highway == b.highway || a.road != b.road) continue;
      // Measured in plan, so height plays no part. Exactly 0.5 m apart is no pair, and the negated
      // test also drops a distance that is not a number.
      if (!(core::plan_distance(a.anchor, b.anchor) < kSharedNodeDistance)) continue;
      // The counter moves for each pair, named or not, so the total stays right after the naming
      // stops: 5 pairs give three names and "; and 2 more".
      if (pairs++ < kShownPairs) {
        if (!shown.empty()) shown += "; ";
        shown += support::format("{} and {}", a.object->id, b.object->id);
      }
    }
  }
  if (pairs == 0) return;
  if (pairs > kShownPairs) shown += support::format("; and {} more", pairs - kShownPairs);
  // A light and a stop line: the node takes the tag that ranks higher.
  const std::string_view kept = highway_rank("traffic_signals") > highway_rank("stop")
                                    ? std::string_view("traffic_signals")
                                    : std::string_view("stop");
  if (pairs == 1) {
    out.push_back(support::format(
        "a traffic light and a stop line stand within {} m of each other and share one node, "
        "which OSM tags `highway={}`: {}",
        kSharedNodeDistance, kept, shown));
    return;
  }
  out.push_back(support::format(
      "{} pairs of a traffic light and a stop line stand within {} m of each other, each pair "
      "sharing one node, which OSM tags `highway={}`: {}",
      pairs, kSharedNodeDistance, kept, shown));
}

// A form not listed here, including one added to the enum later, goes uncounted.
bool is_carriageway_form(core::RoadForm form) {
  return form == core::RoadForm::MultipleCarriageway ||
         form == core::RoadForm::SingleCarriageway || form == core::RoadForm::ParallelRoad;
}

}  // namespace

std::vector<std::string> collect_osm_warnings(const core::Map& map) {
  std::vector<std::string> out;
  out.emplace_back(
      "OSM has no lane geometry: a lane is a count in a tag, so lane widths, boundaries, "
      "markings and tapers are not written");
  if (auto change = exports::datum_change_warning(map.metadata, "OSM")) {
    out.push_back(std::move(*change));
  }
  for (std::string& said : exports::plane_warnings(map)) out.push_back(std::move(said));
  if (has_superelevation(map)) {
    out.emplace_back("OSM cannot express superelevation, so the banking is dropped");
  }

  // One pass fills both lists, but the surface sentence is added only after the buildings. The
  // pointers stay valid because the map is not changed here.
  std::vector<const core::Road*> sectioned;
  std::vector<const core::Road*> resurfaced;
  for (const core::Road& road : map.roads) {
    // Roads inside a junction are skipped: the junction becomes a single node and has its own
    // sentence below.
    if (road.junction) continue;
    if (road.sections.size() > 1) sectioned.push_back(&road);
    if (road.pavement.spans.size() > 1) resurfaced.push_back(&road);
  }
  if (!sectioned.empty()) {
    out.push_back(support::format(
        "one way carries one lane count, so the changing cross-section of {} is written as {} "
        "first section's: {}",
        support::counted(sectioned.size(), "road", "roads"),
        support::of_count(sectioned.size(), "its", "their"), id_list(sectioned)));
  }
  // The noun phrases handed to counted carry the verb too, so the sentence agrees in number; later
  // sentences use the same device.
  if (!map.junctions.empty()) {
    out.push_back(support::format(
        "the {}, with every arm extended to it \u2014 the only place this export moves "
        "geometry, and what makes the result routable",
        support::counted(map.junctions.size(), "junction becomes a single node",
                         "junctions become a single node each")));
  }
  if (const std::optional<double> rise = relief(map); rise && *rise > kReliefThreshold) {
    out.push_back(support::format(
        "an OSM node is a latitude and a longitude, so the map's {:.1} m of relief survives "
        "only as `ele` tags",
        *rise));
  }
  add_shared_nodes(map, out);

  if (!map.buildings.empty()) {
    const bool frontage = std::any_of(map.buildings.begin(), map.buildings.end(),
                                      [](const core::Building& b) { return b.frontage.has_value(); });
    if (frontage) {
      out.emplace_back(
          "OSM has no tag for which street a building faces, so the frontages are dropped: the "
          "geometry still stands beside the way");
    }
    // Parts are counted over the whole map, so one building with three sloping parts adds 3. A
    // ring from 10.00 to 10.04 m is level, one from 10.00 to 10.20 m is sloping.
    std::uint64_t sloping = 0;
    for (const core::BuildingPart& part : map.building_parts) {
      const HeightRange heights = ring_heights(part.solid.footprint.ring);
      if (heights.high - heights.low > kSlopingBase) ++sloping;
    }
    if (sloping > 0) {
      out.push_back(support::format(
          "`height` and `min_height` are single numbers above one ground level, so the sloping "
          "base of {} is written level",
          support::counted(sloping, "part", "parts")));
    }
    // With a single part, the outline of that part is the building's own, so the loss starts at
    // two parts.
    const auto several = static_cast<std::uint64_t>(
        std::count_if(map.buildings.begin(), map.buildings.end(),
                      [](const core::Building& b) { return b.parts.size() >= 2; }));
    if (several > 0) {
      out.push_back(support::format(
          "a building's outline is one way, so the {} surrounded by the outline of the part "
          "that meets the ground rather than by the union of them all",
          support::counted(several, "building of several parts is",
                           "buildings of several parts are")));
    }
  }

  // Independent of the cross-section sentence: a road with two sections and two pavement spans is
  // named in both.
  if (!resurfaced.empty()) {
    out.push_back(support::format(
        "one way carries one `surface`, so the pavement of {} is written as {} first "
        "stretch's: {}",
        support::counted(resurfaced.size(), "road whose surface changes along it",
                         "roads whose surface changes along them"),
        support::of_count(resurfaced.size(), "its", "their"), id_list(resurfaced)));
  }
  if (!map.structures.empty()) {
    // Tunnels are counted apart for the words on bores, but any structure brings the sentence, so
    // this count may be zero.
    const auto tunnels = static_cast<std::uint64_t>(
        std::count_if(map.structures.begin(), map.structures.end(), [](const core::Structure& s) {
          return std::holds_alternative<core::Tunnel>(s.kind);
        }));
    out.push_back(support::format(
        "OSM says a road is on a bridge or in a tunnel by tagging its way, so the roads on the "
        "{} are cut where {} and ends and given a `layer` derived from what passes over what; a "
        "bridge's deck is a `man_made=bridge` outline, but its piers and abutments, the {} and "
        "portals, and every height but `ele` are not written",
        support::counted(map.structures.size(), "structure", "structures"),
        support::of_count(map.structures.size(), "it begins", "each begins"),
        support::counted(tunnels, "tunnel's bore", "tunnels' bores")));
  }
  // Unlike the two road lists above, this count takes in roads inside junctions.
  const auto forms = static_cast<std::uint64_t>(
      std::count_if(map.roads.begin(), map.roads.end(),
                    [](const core::Road& r) { return is_carriageway_form(r.form); }));
  if (forms > 0) {
    out.push_back(support::format(
        "OSM has no tag for a carriageway's form beyond `highway`, `oneway` and "
        "`junction=roundabout`, so whether the {} single, dual or parallel {} is left to {} "
        "`highway` rung",
        support::counted(forms, "road that says so is a", "roads that say so are"),
        support::of_count(forms, "carriageway", "carriageways"),
        support::of_count(forms, "its", "their")));
  }
  if (!map.tin_surfaces.empty()) {
    out.push_back(support::format(
        "OSM has no terrain: the {} dropped, and the land covers on {} are written as flat "
        "areas",
        support::counted(map.tin_surfaces.size(), "TIN surface is", "TIN surfaces are"),
        support::of_count(map.tin_surfaces.size(), "it", "them")));
  }
  return out;
}

}  // namespace korvane::osm
