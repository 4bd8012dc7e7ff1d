#include "clipgt/clipgt_warnings.hpp"

#include <algorithm>
#include <variant>

#include "support/format.hpp"

namespace korvane::clipgt {

namespace {

using support::format;

void route_warnings(const core::Map& map, const EgoRoute& route,
                    std::vector<std::string>& out) {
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

}  // namespace

std::vector<std::string> collect_clipgt_warnings(const core::Map& map,
                                                 const ClipScenario* scenario) {
  std::vector<std::string> out;
  if (!map.tin_surfaces.empty() || !map.land_covers.empty()) {
    out.push_back(format(
        "ClipGT's layers have no terrain and no land cover, so the map's {} TIN surfaces and {} "
        "land covers are not written",
        map.tin_surfaces.size(), map.land_covers.size()));
  }
  if (!map.buildings.empty()) {
    out.push_back(format(
        "ClipGT's layers describe the road surface and its markings, so the map's {} buildings "
        "({} parts) are not written",
        map.buildings.size(), map.building_parts.size()));
  }
  if (!map.structures.empty()) {
    out.push_back(format(
        "ClipGT's layers have no bridges or tunnels, so the map's {} structures are not "
        "written; the lanes they carry keep their heights in their points",
        map.structures.size()));
  }
  if (!map.connections.empty()) {
    out.push_back(format(
        "ClipGT holds no lane topology, so the map's {} lane connections are not written; only "
        "the rails are",
        map.connections.size()));
  }
  if (!map.junctions.empty()) {
    out.push_back(format(
        "the {} junctions become intersection areas \u2014 an outline each, with no movements "
        "through them",
        map.junctions.size()));
  }
  const auto signs = std::count_if(map.objects.begin(), map.objects.end(), [](const auto& o) {
    return std::holds_alternative<core::TrafficSignObject>(o.kind);
  });
  if (signs > 0) {
    out.push_back(format(
        "ClipGT recognises only STOP, YIELD and SPEED_LIMIT sign categories; the {} signs' own "
        "catalogue codes go through verbatim and anything else reads back as UNKNOWN",
        signs));
  }
  const bool all_connectors =
      std::all_of(map.roads.begin(), map.roads.end(), [](const auto& r) { return r.junction.has_value(); });
  if (!map.roads.empty() && all_connectors) {
    out.push_back(
        "every road is a junction connector, so there is nowhere for the ego vehicle to start");
  }
  if (scenario == nullptr) return out;
  if (scenario->cameras.empty()) {
    out.push_back(
        "the scenario configures no sensors, so the clip carries a rig with no cameras: it will "
        "load, but there is nothing to render from");
  }
  if (scenario->route) route_warnings(map, *scenario->route, out);
  return out;
}

}  // namespace korvane::clipgt
