/*
 * Puts into sentences what a GPUDrive scene cannot carry of a map, and what the simulator's reader
 * would cut from the scene. Losses of the format are read off the map alone; folds and reader
 * limits can only be measured on a finished scene, so collect_gpudrive_warnings builds one, from
 * the caller's scenario or from a default one. Every check appends to one vector, so the order of
 * the calls is the order in which a user reads the sentences. A failed build does not lose the
 * sentences gathered before it.
 */
#include "gpudrive/gpudrive_warnings.hpp"

#include <algorithm>
#include <variant>

#include "gpudrive/gpudrive_export.hpp"
#include "gpudrive/road_elements.hpp"
#include "gpudrive/scene_builder.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/utf8.hpp"

namespace korvane::gpudrive {

namespace {

using support::counted;
using support::format;
using support::of_count;

// Counts by the alternative the kind variant holds, so Kind has to be one of that variant's own
// types or the call does not compile.
template <class Kind>
std::size_t objects_of(const core::Map& map) {
  return static_cast<std::size_t>(std::count_if(map.objects.begin(), map.objects.end(),
                                                [](const core::MapObject& object) {
                                                  return std::holds_alternative<Kind>(object.kind);
                                                }));
}

// A limit can stand in three places: on a road, on a lane, or as a rule of its own. One in any of
// them is enough, and the search ends at the first found.
bool has_speed_limit(const core::Map& map) {
  return std::any_of(map.roads.begin(), map.roads.end(),
                     [](const core::Road& road) { return road.speed_limit.has_value(); }) ||
         std::any_of(map.lanes.begin(), map.lanes.end(),
                     [](const core::Lane& lane) { return lane.speed_limit.has_value(); }) ||
         std::any_of(map.rules.begin(), map.rules.end(), [](const core::Rule& rule) {
           return std::holds_alternative<core::SpeedLimitRule>(rule);
         });
}

// Three sentences (the plane, the centrelines, the row-index ids) hold for any map and are added
// without a test. The others appear only if the map has something of the kind to lose, so an empty
// map gets just those three.
void map_warnings(const core::Map& map, std::vector<std::string>& out) {
  out.emplace_back(
      "GPUDrive is a plane: positions are (x, y) metres and the document has no z, so the "
      "elevation, grade and superelevation of the map are dropped");
  out.emplace_back(
      "a GPUDrive lane is a centreline, so lane widths and the boundaries' relationship to them "
      "are not written; the painted lines and the edges of the drivable surface go out as "
      "polylines of their own");
  if (map.tin_surfaces.size() > 0 || map.land_covers.size() > 0) {
    out.push_back(format(
        "a GPUDrive scene has no terrain and no land cover, so the map's {} and {} are not "
        "written",
        counted(map.tin_surfaces.size(), "TIN surface", "TIN surfaces"),
        counted(map.land_covers.size(), "land cover", "land covers")));
  }
  if (map.buildings.size() > 0) {
    // The verb follows the number of buildings, not of parts: one building with three parts still
    // takes "is".
    out.push_back(format(
        "a GPUDrive scene is roads and agents, so the map's {} ({}) {} not written",
        counted(map.buildings.size(), "building", "buildings"),
        counted(map.building_parts.size(), "part", "parts"),
        of_count(map.buildings.size(), "is", "are")));
  }
  if (map.grade_separations.size() > 0) {
    out.push_back(format(
        "a GPUDrive scene is a plane, so at the map's {} both roads are written on one level, "
        "and each road's edges are cut where they cross the other road's outline \u2014 an "
        "agent can leave either road there without meeting an edge",
        counted(map.grade_separations.size(), "grade separation", "grade separations")));
  }
  if (map.structures.size() > 0) {
    out.push_back(format(
        "a GPUDrive scene has no structures, so the map's {} not written",
        counted(map.structures.size(), "bridge or tunnel is", "bridges and tunnels are")));
  }
  if (map.connections.size() > 0) {
    out.push_back(format(
        "a GPUDrive scene holds no lane topology, so the map's {} not written; an agent's "
        "route is baked into its track instead",
        counted(map.connections.size(), "lane connection is", "lane connections are")));
  }
  out.emplace_back(
      "road element ids are the row index in the written scene, so the map's own identifiers "
      "do not survive the crossing");
  if (const std::size_t lights = objects_of<core::TrafficLightObject>(map); lights > 0) {
    out.push_back(format(
        "the scene format has no traffic-light element, so the {} and the phases {} are not "
        "written",
        counted(lights, "light", "lights"), of_count(lights, "it governs", "they govern")));
  }
  if (const std::size_t stop_lines = objects_of<core::StopLineObject>(map); stop_lines > 0) {
    out.push_back(format(
        "there is no stop-line element either: the {} dropped, and a junction that stops "
        "traffic says so through the stop signs beside it",
        counted(stop_lines, "stop line is", "stop lines are")));
  }
  // Signs are told apart by the same is_stop_sign_code that build_road_elements picks its stop
  // signs with, so a code added there leaves this count at the same time.
  const auto other_signs = static_cast<std::size_t>(
      std::count_if(map.objects.begin(), map.objects.end(), [](const core::MapObject& object) {
        const auto* sign = std::get_if<core::TrafficSignObject>(&object.kind);
        return sign != nullptr && !is_stop_sign_code(sign->code);
      }));
  if (other_signs > 0) {
    out.push_back(format(
        "GPUDrive's map vocabulary has one sign in it \u2014 the stop sign \u2014 so the {} "
        "not written",
        counted(other_signs, "sign of another kind is", "signs of other kinds are")));
  }
  if (has_speed_limit(map)) {
    out.emplace_back(
        "a scene carries no speed limits: what an agent may do is the simulator's dynamics and "
        "its policy, not the map's");
  }
}

// The length is taken in characters by support::count_characters, not from text.size(), which
// would give bytes. A name of exactly kSceneNameLength characters fits and adds nothing.
void name_warning(std::string_view what, std::string_view text, std::vector<std::string>& out) {
  const std::size_t length = support::count_characters(text);
  if (length <= kSceneNameLength) return;
  out.push_back(format("the {} is {} characters and the reader keeps {}, so it is written truncated",
                       what, length, kSceneNameLength));
}

// Looks up every lane a route names, whether the route is a single start lane or a list of lanes.
// There is one sentence per mention, so a missing lane that two agents name is reported twice.
void missing_route_lanes(const core::Map& map, const Scenario& scenario,
                         std::vector<std::string>& out) {
  const auto check = [&](const core::LaneId& lane) {
    if (map.lanes.get(lane) == nullptr) {
      out.push_back(format("an agent's route names {}, which is not a lane of this map", lane));
    }
  };
  for (const ScenarioAgent& agent : scenario.agents) {
    if (const auto* start = std::get_if<RouteStart>(&agent.route)) check(start->lane);
    if (const auto* lanes = std::get_if<std::vector<core::LaneId>>(&agent.route)) {
      for (const core::LaneId& lane : *lanes) check(lane);
    }
  }
}

// A polyline of n points counts n - 1 segments; a crosswalk, speed bump or stop sign counts one,
// however many points it has. A lane of five points and a stop sign make 4 + 1 = 5.
std::size_t road_segments(const Scene& scene) {
  std::size_t segments = 0;
  for (const Road& road : scene.roads) {
    // There is no default case: a road element type added later would count nothing here until it
    // gets a case of its own.
    switch (road.type) {
      case RoadElementType::Lane:
      case RoadElementType::RoadLine:
      case RoadElementType::RoadEdge:
        // size() is unsigned, so an empty geometry has to be caught before the subtraction, or 0 -
        // 1 would wrap to an enormous count.
        segments += road.geometry.empty() ? 0 : road.geometry.size() - 1;
        break;
      case RoadElementType::Crosswalk:
      case RoadElementType::SpeedBump:
      case RoadElementType::StopSign:
        segments += 1;
        break;
    }
  }
  return segments;
}

// The lanes the scene writes short by the steps back and the folds taken out of their lines;
// none where there is none.
void unfolded_lanes(const SceneBuild& built, std::vector<std::string>& out) {
  const std::size_t n = built.unfolded.count;
  if (n == 0) return;
  out.push_back(format(
      "where the plan view turns more tightly than a lane lies from its reference line (at a "
      "joint of two pieces, or round a bend), the lane's line as the map has it folds back on "
      "itself (or steps back at the joint); the scene leaves the fold out of {}, so {} written "
      "that much short: {}",
      counted(n, "lane", "lanes"), of_count(n, "it is", "they are"), built.unfolded.listed));
}

}  // namespace

// Each limit is inclusive, so a scene exactly at a limit gets no sentence for it. The checks do
// not depend on each other, and one scene can break several at once. The scene is only measured
// here, not cut.
std::vector<std::string> gpudrive_reader_limits(const Scene& scene) {
  std::vector<std::string> out;
  if (scene.objects.size() > kReaderAgents) {
    // The unsigned subtraction cannot wrap because the test above has already found more agents
    // than the limit. With 520 agents the reader keeps 515 and the sentence speaks of the other 5.
    out.push_back(format(
        "the scene has {} agents and the reader keeps {}: the other {} dropped as it loads",
        scene.objects.size(), kReaderAgents,
        counted(scene.objects.size() - kReaderAgents, "is", "are")));
  }
  if (scene.roads.size() > kReaderRoadElements) {
    out.push_back(format(
        "the map is {} road elements and the reader keeps {}: the other {} dropped as it loads",
        scene.roads.size(), kReaderRoadElements,
        counted(scene.roads.size() - kReaderRoadElements, "is", "are")));
  }
  // Sums the excess over all elements that are too long, to give one sentence instead of one per
  // element. Elements of 1750 and 1746 points give one long element and 4 dropped points, as the
  // second just fits.
  std::size_t long_elements = 0;
  std::size_t dropped_points = 0;
  for (const Road& road : scene.roads) {
    if (road.geometry.size() <= kReaderPoints) continue;
    ++long_elements;
    dropped_points += road.geometry.size() - kReaderPoints;
  }
  if (long_elements > 0) {
    out.push_back(format(
        "{} longer than the {} vertices the reader keeps: {} last {} dropped as it loads; "
        "sample the map more coarsely to fit",
        counted(long_elements, "road element is", "road elements are"), kReaderPoints,
        of_count(long_elements, "its", "their"),
        counted(dropped_points, "vertex is", "vertices are")));
  }
  // Only the longest track matters, since the reader cuts every track at the same step. With no
  // objects it stays 0 and nothing is said.
  std::size_t longest = 0;
  for (const Object& object : scene.objects) longest = std::max(longest, object.position.size());
  if (longest > kReaderTimesteps) {
    out.push_back(format(
        "the longest track is {} timesteps and the reader keeps {}, which is GPUDrive's episode "
        "length: the rest of every track is dropped as it loads",
        longest, kReaderTimesteps));
  }
  // The count covers the scene as built, including elements and points that the checks above
  // report as dropped.
  if (const std::size_t segments = road_segments(scene); segments > kReaderSegments) {
    out.push_back(format(
        "the map is {} road segments and the simulator has room for {}; GPUDrive reduces "
        "polylines as it loads, but a map this dense may not fit even so",
        segments, kReaderSegments));
  }
  return out;
}

// A null scenario asks about the map alone; the scene is then built from
// default_gpudrive_scenario, and a failed build adds nothing. With a scenario, the failure itself
// becomes a sentence.
std::vector<std::string> collect_gpudrive_warnings(const core::Map& map,
                                                   const Scenario* scenario) {
  std::vector<std::string> out;
  map_warnings(map, out);
  if (scenario == nullptr) {
    // What the reader drops of the scene an export without a scenario writes; a map that
    // scene cannot be made of has nothing to drop.
    if (auto built = build_gpudrive_scene(map, default_gpudrive_scenario(map))) {
      unfolded_lanes(*built, out);
      // The returned vector lives until the loop ends, so its strings can be moved out instead of
      // copied.
      for (std::string& sentence : gpudrive_reader_limits(built->scene)) {
        out.push_back(std::move(sentence));
      }
    }
    return out;
  }
  // No return here: a scene without agents still has road elements to hold against the reader's
  // limits, so the checks below go on.
  if (scenario->agents.empty()) {
    out.emplace_back(
        "the scenario configures no agents, so the scene is a map with nothing in it: it loads, "
        "but there is nothing to control and no goal to score");
  }
  // The names and routes are checked before the build because they need only the scenario and the
  // map. Their sentences are therefore there even when the build fails.
  name_warning("scene name", scenario->name, out);
  name_warning("scenario id", scenario->scenario_id, out);
  missing_route_lanes(map, *scenario, out);
  auto built = build_gpudrive_scene(map, *scenario);
  if (built) {
    unfolded_lanes(*built, out);
    for (std::string& sentence : gpudrive_reader_limits(built->scene)) {
      out.push_back(std::move(sentence));
    }
  } else {
    out.push_back(format("this scenario cannot be exported: {}", built.error().message()));
  }
  return out;
}

}  // namespace korvane::gpudrive
