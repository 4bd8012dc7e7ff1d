/*
 * Collects the sentences that tell a user what a ClipGT clip of this map will leave out or change.
 * The map's contents are checked first, then the scenario's cameras and the lanes its route names,
 * and last the ego track, which is actually computed to find out whether the geometry allows it.
 * The helpers append to one shared list, so the order of the calls is the order of the sentences,
 * and a failure inside them becomes a sentence or is passed over, never returned.
 */
#include "clipgt/clipgt_warnings.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "clipgt/ego.hpp"
#include "export/geometry_place.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::clipgt {

namespace {

using support::counted;
using support::format;
using support::of_count;

void route_warnings(const core::Map& map, const EgoRoute& route,
                    std::vector<std::string>& out) {
  // Each mention is looked up on its own, so a missing lane that the route names twice is reported
  // twice.
  const auto missing = [&](const core::LaneId& lane) {
    if (map.lanes.get(lane) != nullptr) return;
    out.push_back(format("the scenario's route names {}, which is not a lane of this map", lane));
  };
  if (const auto* start = std::get_if<EgoStart>(&route)) {
    missing(start->lane);
    return;
  }
  for (const core::LaneId& lane : std::get<std::vector<core::LaneId>>(route)) missing(lane);
}

// The steps in height the ego track climbs, or why it cannot be made at all where the map's
// geometry refuses it (a route the scenario names wrongly, or none, is said elsewhere).
void ego_warnings(const core::Map& map, const ClipScenario& scenario,
                  std::vector<std::string>& out) {
  const auto route = scenario_route(map, scenario);
  if (!route) return;
  // A failure here is not reported at this point; the code goes on to ego_track, which samples the
  // same lanes and meets the same failure.
  if (const auto steps = ego_route_steps(map, *route)) {
    for (const EgoStep& step : *steps) {
      // The lookups can be dereferenced because ego_route_steps fails on a route with a lane the
      // map lacks, so the lanes of any step it returns are in the map.
      const core::Lane& from = *map.lanes.get(step.from_lane);
      const core::Lane& to = *map.lanes.get(step.to_lane);
      // Within one lane the step has one place; where two lanes join, both.
      const std::string where =
          step.from_lane == step.to_lane && step.from_station == step.to_station
              ? "at " + exports::lane_place(from, step.from_station)
              : format("where {} meets {}", exports::lane_place(from, step.from_station),
                       exports::lane_place(to, step.to_station));
      // The sign of the rise only picks the words, and the size is printed without it: a rise of
      // -0.25 reads "down" and "descends".
      out.push_back(format(
          "the ego route steps {} by {:.3} m {}: the egomotion track {} it straight, its frames "
          "facing along the road",
          step.rise > 0 ? "up" : "down", std::fabs(step.rise), where,
          step.rise > 0 ? "climbs" : "descends"));
    }
  }
  const auto track = ego_track(map, *route, scenario.speed, scenario.frame_rate);
  // Geometry failures arrive as Shared. The NoEgoRoute refusals, such as a speed of 0, too low a
  // frame rate or a missing lane, are left out here.
  if (!track && track.error().kind == ClipGtError::Kind::Shared) {
    out.push_back(format("the ego track cannot be made, so export_clipgt will refuse the map: {}",
                         track.error().message()));
  }
}

}  // namespace

std::vector<std::string> collect_clipgt_warnings(const core::Map& map,
                                                 const ClipScenario* scenario) {
  std::vector<std::string> out;
  // Either kind alone brings up the sentence, which gives both counts, so one of them may be zero.
  if (!map.tin_surfaces.empty() || !map.land_covers.empty()) {
    out.push_back(format(
        "ClipGT's layers have no terrain and no land cover, so the map's {} and {} are not "
        "written",
        counted(map.tin_surfaces.size(), "TIN surface", "TIN surfaces"),
        counted(map.land_covers.size(), "land cover", "land covers")));
  }
  if (!map.buildings.empty()) {
    // The verb follows the number of buildings, not the number of parts in the brackets.
    out.push_back(format(
        "ClipGT's layers describe the road surface and its markings, so the map's {} ({}) {} "
        "not written",
        counted(map.buildings.size(), "building", "buildings"),
        counted(map.building_parts.size(), "part", "parts"),
        of_count(map.buildings.size(), "is", "are")));
  }
  if (!map.structures.empty()) {
    // The verb is part of the counted words, so noun and verb change together: one "structure is",
    // two "structures are".
    out.push_back(format(
        "ClipGT's layers have no bridges or tunnels, so the map's {} not written; the lanes {} "
        "keep their heights in their points",
        counted(map.structures.size(), "structure is", "structures are"),
        of_count(map.structures.size(), "it carries", "they carry")));
  }
  if (!map.connections.empty()) {
    out.push_back(format(
        "ClipGT holds no lane topology, so the map's {} not written; only the rails are",
        counted(map.connections.size(), "lane connection is", "lane connections are")));
  }
  if (!map.junctions.empty()) {
    out.push_back(format(
        "the {} \u2014 {}, with no movements through {}",
        counted(map.junctions.size(), "junction becomes an intersection area",
                "junctions become intersection areas"),
        of_count(map.junctions.size(), "an outline", "an outline each"),
        of_count(map.junctions.size(), "it", "them")));
  }
  const auto signs = std::count_if(map.objects.begin(), map.objects.end(), [](const auto& o) {
    return std::holds_alternative<core::TrafficSignObject>(o.kind);
  });
  if (signs > 0) {
    // count_if returns a signed count, hence the casts to the unsigned type; the test above has
    // already ruled out zero.
    out.push_back(format(
        "ClipGT recognises only STOP, YIELD and SPEED_LIMIT sign categories; the {} own "
        "catalogue {} through verbatim and anything else reads back as UNKNOWN",
        counted(static_cast<std::uint64_t>(signs), "sign's", "signs'"),
        of_count(static_cast<std::uint64_t>(signs), "code goes", "codes go")));
  }
  const bool all_connectors =
      std::all_of(map.roads.begin(), map.roads.end(), [](const auto& r) { return r.junction.has_value(); });
  // all_of is true of an empty range, so without the first test a map with no roads would get this
  // warning.
  if (!map.roads.empty() && all_connectors) {
    out.push_back(
        "every road is a junction connector, so there is nowhere for the ego vehicle to start");
  }
  if (scenario != nullptr) {
    if (scenario->cameras.empty()) {
      out.push_back(
          "the scenario configures no sensors, so the clip carries a rig with no cameras: it "
          "will load, but there is nothing to render from");
    }
    // Missing lanes are named here because ego_warnings stays silent about them: it returns early
    // on an unknown start lane and filters out the refusal of a listed one.
    if (scenario->route) route_warnings(map, *scenario->route, out);
  }
  // Without a scenario a default one stands in, which has no route, so the map's default driven
  // route is examined at the default speed and frame rate. The temporary lives until the call
  // returns.
  ego_warnings(map, scenario != nullptr ? *scenario : ClipScenario{}, out);
  return out;
}

}  // namespace korvane::clipgt
