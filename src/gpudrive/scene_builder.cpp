#include "gpudrive/scene_builder.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/map/driven_route.hpp"
#include "core/map/lane_lines.hpp"
#include "core/map/queries.hpp"
#include "core/map/route_refusal.hpp"
#include "export/export_output.hpp"
#include "export/geometry_place.hpp"
#include "export/lane_line.hpp"
#include "export/json_numbers.hpp"
#include "gpudrive/road_elements.hpp"
#include "gpudrive/scenario_bounds.hpp"
#include "support/format.hpp"
#include "support/try.hpp"
#include "support/utf8.hpp"

namespace korvane::gpudrive {

namespace {

using core::LaneId;
using support::fail;
using support::format;

constexpr double kSamePoint = 1e-6;                     // metres, in plan

double plan_distance(const Vector2& a, const Vector2& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The refusals (NoRoute) of a time step and of an agent's speed.
GpuDriveError timestep_gets_nowhere(double time_step) {
  return GpuDriveError::no_route(format("a timestep of {} s gets nowhere", time_step));
}

GpuDriveError no_speed(double speed) {
  return GpuDriveError::no_route(format("{} m/s is not a speed", speed));
}

// The route's centre lines joined end to end, with where each lane begins.
struct AgentPath {
  std::vector<Vector2> points;
  std::vector<std::size_t> lane_starts;  // one per route lane
  std::vector<double> lengths;           // cumulative plan length at each point
};

// Whether `next` goes on from `lane` into the road's next lane section in their way of travel,
// where the plan view may turn at the section's start; the next driven one, where the route
// passes over sections too short to drive between them (core/map/driven_route.hpp).
bool next_section(const core::Map& map, const core::Lane& lane, const core::Lane& next) {
  if (next.road != lane.road || next.direction != lane.direction) return false;
  const bool forward = lane.direction == core::Direction::Forward;
  if (forward ? next.section <= lane.section : next.section >= lane.section) return false;
  const core::Road* road = map.roads.get(lane.road);
  const std::uint64_t from = std::min(lane.section, next.section) + 1;
  const std::uint64_t to = std::max(lane.section, next.section);
  if (road == nullptr || to >= road->sections.size()) return false;
  // The sections between the two, each shorter than a route drives.
  for (std::uint64_t k = from; k < to; ++k) {
    if (!(road->sections[k + 1].station - road->sections[k].station < core::kShortestDriven)) {
      return false;
    }
  }
  return true;
}

// For each lane of the route, whether it follows the one before by one of the map's movements.
std::vector<bool> movement_joins(const core::Map& map, const std::vector<LaneId>& route) {
  std::unordered_map<LaneId, std::vector<std::size_t>> followed_at;  // lane -> k after it
  for (std::size_t k = 1; k < route.size(); ++k) followed_at[route[k - 1]].push_back(k);
  std::vector<bool> joins(route.size(), false);
  for (const core::LaneConnection& connection : map.connections) {
    const auto found = followed_at.find(connection.from.lane);
    if (found == followed_at.end()) continue;
    for (const std::size_t k : found->second) {
      if (route[k] == connection.to.lane) joins[k] = true;
    }
  }
  return joins;
}

support::Result<AgentPath, GpuDriveError> agent_path(const core::Map& map,
                                                     const std::vector<LaneId>& route) {
  // Lanes that go on through the sections of one road are written as one line (export/
  // lane_line.hpp), which does not run back where the plan view turns, within a lane or where
  // one lane steps back to the next (a section that starts at a joint). One line follows
  // another as it is, but through a movement, where it does not step back either when the
  // next starts behind the last one's end (lanes a movement joins lying apart: append_line).
  // Each point's height is replaced by how far along the lanes it lies, which the lines carry
  // along, so that they say where each lane begins on the path.
  const std::vector<bool> joins = movement_joins(map, route);
  std::vector<core::Point3> drawn;
  std::vector<core::Point3> joined;
  bool through_movement = false;  // whether `joined` follows `drawn` through a movement
  const auto flush = [&] {
    const std::vector<core::Point3> line = exports::lane_line(joined);
    if (through_movement) {
      exports::append_line(drawn, line);
    } else {
      drawn.insert(drawn.end(), line.begin(), line.end());
    }
    joined.clear();
  };
  std::vector<double> begins;
  double along = 0;
  std::optional<core::Point3> last;
  const core::Lane* previous = nullptr;
  const double step = map.metadata.sampling.max_segment_length;
  for (std::size_t r = 0; r < route.size(); ++r) {
    const LaneId& id = route[r];
    const core::Lane* lane = map.lanes.get(id);
    if (lane == nullptr) return fail(GpuDriveError::no_route(core::missing_route_lane(id)));
    auto sampled = core::lane_centerline_along_travel(*lane, step);
    if (!sampled) {
      return fail(said_at(GpuDriveError(sampled.error()), exports::lane_place(*lane)));
    }
    if (previous != nullptr && !next_section(map, *previous, *lane)) {
      flush();
      through_movement = joins[r];
    }
    previous = lane;
    for (std::size_t k = 0; k < sampled->size(); ++k) {
      const core::Point3& p = (*sampled)[k];
      if (last) along += core::plan_distance(*last, p);
      if (k == 0) begins.push_back(along);
      joined.push_back({p.x, p.y, along});
      last = p;
    }
    if (sampled->empty()) begins.push_back(along);
  }
  flush();
  AgentPath path;
  std::vector<double> heights;
  for (const core::Point3& p : drawn) {
    const Vector2 point{p.x, p.y};
    if (!path.points.empty() && plan_distance(path.points.back(), point) <= kSamePoint) continue;
    path.points.push_back(point);
    heights.push_back(p.z);
  }
  // Each lane begins at the first point at or past where it begins along the lanes.
  for (const double begin : begins) {
    const auto at = std::lower_bound(heights.begin(), heights.end(), begin - kSamePoint);
    const auto index = static_cast<std::size_t>(at - heights.begin());
    path.lane_starts.push_back(std::min(index, std::max<std::size_t>(heights.size(), 1) - 1));
  }
  path.lengths.reserve(path.points.size());
  double length = 0;
  for (std::size_t i = 0; i < path.points.size(); ++i) {
    if (i > 0) length += plan_distance(path.points[i - 1], path.points[i]);
    path.lengths.push_back(length);
  }
  return path;
}

// Fills the object's tracks for `steps` timesteps at `speed` along the path.
void drive(const AgentPath& path, double speed, double time_step, std::uint64_t steps,
           Object& object) {
  const double total = path.lengths.back();
  const std::size_t last_segment = path.points.size() - 2;
  object.position.reserve(steps);
  object.heading.reserve(steps);
  object.velocity.reserve(steps);
  std::size_t segment = 0;
  for (std::uint64_t j = 0; j < steps; ++j) {
    const double d = std::min(total, (static_cast<double>(j) * speed) * time_step);
    while (segment < last_segment && d > path.lengths[segment + 1]) ++segment;
    const Vector2& a = path.points[segment];
    const Vector2& b = path.points[segment + 1];
    const double sa = path.lengths[segment];
    const double sb = path.lengths[segment + 1];
    const double t = sb - sa > 0 ? std::clamp((d - sa) / (sb - sa), 0.0, 1.0) : 0.0;
    object.position.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    const double heading = std::atan2(b.y - a.y, b.x - a.x);
    object.heading.push_back(heading);
    object.velocity.push_back(d < total ? Vector2{std::cos(heading) * speed, std::sin(heading) * speed}
                                        : Vector2{0, 0});
  }
}

support::Result<void, GpuDriveError> check_agent(const ScenarioAgent& agent) {
  if (!(agent.speed >= 0) || !std::isfinite(agent.speed)) return fail(no_speed(agent.speed));
  for (const double size : {agent.width, agent.length, agent.height}) {
    if (!std::isfinite(size)) {
      return fail(GpuDriveError::no_route(format("{} m is not an agent size", size)));
    }
  }
  return {};
}

// The agent's object and its trace links.
support::Result<Object, GpuDriveError> agent_object(const core::Map& map,
                                                    const Scenario& scenario,
                                                    const ScenarioAgent& agent, std::uint32_t id,
                                                    trace::ExportTrace& trace) {
  KORVANE_TRY(check_agent(agent));
  KORVANE_TRY_ASSIGN(const std::vector<LaneId> resolved, resolve_agent_route(map, agent));
  const std::vector<LaneId> route = core::driven_lanes(map, resolved);
  if (route.empty()) {
    return fail(GpuDriveError::no_route("the route is shorter than one segment"));
  }
  KORVANE_TRY_ASSIGN(const AgentPath path, agent_path(map, route));
  if (path.points.size() < 2) {
    return fail(GpuDriveError::no_route("the route is shorter than one segment"));
  }
  Object object;
  drive(path, agent.speed, scenario.time_step, scenario.steps, object);
  object.valid = true_flags(scenario.steps);
  object.width = agent.width;
  object.length = agent.length;
  object.height = agent.height;
  object.goal_position = path.points.back();
  object.id = id;
  object.mark_as_expert = agent.mark_as_expert;
  object.type = agent.type;

  const double total = path.lengths.back();
  const double last = std::min(
      total, (agent.speed * static_cast<double>(scenario.steps - 1)) * scenario.time_step);
  const std::string reference = format("agent:{}", id);
  std::unordered_set<std::string_view> linked;
  for (std::size_t k = 0; k < route.size(); ++k) {
    if (k > 0 && !(path.lengths[path.lane_starts[k]] < last)) break;
    if (!linked.insert(route[k].text()).second) continue;
    trace.link(route[k], reference, trace::LinkRel::Part, "route");
  }
  if (last < total) trace.link(route.back(), reference, trace::LinkRel::Part, "goal");
  return object;
}

// The scene's numbers as JSON can hold them: one that is not finite (JSON would have null
// where a reader wants a number) refuses the scene, naming where it is.
support::Result<void, GpuDriveError> scene_numbers_finite(const Scene& scene) {
  const auto refused = [](const std::string& element, std::string_view field, double value) {
    const support::JsonUnwritten number{element, std::string(field), value};
    return fail(GpuDriveError(exports::unwritten_json_number("the GPUDrive scene", number)));
  };
  const auto finite = [](const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); };
  for (const Object& object : scene.objects) {
    const std::string element = format("object {}", object.id);
    for (const Vector2& p : object.position) {
      if (!finite(p)) return refused(element, "position", std::isfinite(p.x) ? p.y : p.x);
    }
    for (const Vector2& v : object.velocity) {
      if (!finite(v)) return refused(element, "velocity", std::isfinite(v.x) ? v.y : v.x);
    }
    for (const double h : object.heading) {
      if (!std::isfinite(h)) return refused(element, "heading", h);
    }
    for (const auto& [field, value] : {std::pair<std::string_view, double>{"width", object.width},
                                       {"length", object.length},
                                       {"height", object.height}}) {
      if (!std::isfinite(value)) return refused(element, field, value);
    }
    const Vector2& goal = object.goal_position;
    if (!finite(goal)) {
      return refused(element, "goalPosition", std::isfinite(goal.x) ? goal.y : goal.x);
    }
  }
  for (const Road& road : scene.roads) {
    for (const Vector2& p : road.geometry) {
      if (!finite(p)) {
        return refused(format("road {}", road.id), "geometry", std::isfinite(p.x) ? p.y : p.x);
      }
    }
  }
  return {};
}

}  // namespace

std::vector<bool> true_flags(std::size_t count) { return std::vector<bool>(count, true); }

support::Result<std::vector<LaneId>, GpuDriveError> resolve_agent_route(
    const core::Map& map, const ScenarioAgent& agent) {
  std::vector<LaneId> route;
  if (const auto* lanes = std::get_if<std::vector<LaneId>>(&agent.route)) {
    if (auto why = core::route_refusal(map, *lanes)) {
      return fail(GpuDriveError::no_route(std::move(*why)));
    }
    route = *lanes;
  } else if (const auto* start = std::get_if<RouteStart>(&agent.route)) {
    if (map.lanes.get(start->lane) == nullptr) {
      return fail(GpuDriveError::no_route(core::missing_route_lane(start->lane)));
    }
    route = core::lane_route(map, start->lane);
  } else {
    auto found = core::default_driven_route(map);
    if (!found) return fail(GpuDriveError::no_route(std::move(found).error()));
    route = std::move(found).value();
  }
  if (route.empty()) return fail(GpuDriveError::no_route(std::string(core::kEmptyRoute)));
  return route;
}

support::Result<SceneBuild, GpuDriveError> build_gpudrive_scene(
    const core::Map& map, const Scenario& scenario, support::Cancellation* cancellation) {
  SceneBuild build;
  build.trace.format = "gpudrive";
  Scene& scene = build.scene;
  if (!scenario.agents.empty()) {
    if (!(scenario.time_step > 0) || !std::isfinite(scenario.time_step)) {
      return fail(timestep_gets_nowhere(scenario.time_step));
    }
    if (scenario.steps == 0) return fail(GpuDriveError::no_route(std::string(kNoTimesteps)));
    if (!scene_holds(scenario.agents.size(), scenario.steps)) {
      return fail(
          GpuDriveError::no_route(too_many_samples(scenario.agents.size(), scenario.steps)));
    }
  }
  scene.objects.reserve(scenario.agents.size());
  for (std::size_t k = 0; k < scenario.agents.size(); ++k) {
    KORVANE_TRY(exports::stop_if_asked(cancellation));
    KORVANE_TRY_ASSIGN(Object object,
                       agent_object(map, scenario, scenario.agents[k],
                                    static_cast<std::uint32_t>(k + 1), build.trace));
    scene.objects.push_back(std::move(object));
  }
  for (std::size_t k = 0; k < scenario.agents.size(); ++k) {
    const ScenarioAgent& agent = scenario.agents[k];
    if (agent.track_to_predict) {
      scene.metadata.tracks_to_predict.push_back(
          TrackToPredict{static_cast<std::int32_t>(k), agent.difficulty});
    }
    if (agent.of_interest) {
      scene.metadata.objects_of_interest.push_back(static_cast<std::uint32_t>(k + 1));
    }
  }
  scene.metadata.sdc_track_index = scene.objects.empty() ? -1 : 0;
  KORVANE_TRY_ASSIGN(scene.roads, build_road_elements(map, build.trace, cancellation, &build.unfolded));
  scene.name = std::string(support::first_characters(scenario.name, kSceneNameLength));
  scene.scenario_id =
      std::string(support::first_characters(scenario.scenario_id, kSceneNameLength));
  KORVANE_TRY(scene_numbers_finite(scene));
  return build;
}

}  // namespace korvane::gpudrive
