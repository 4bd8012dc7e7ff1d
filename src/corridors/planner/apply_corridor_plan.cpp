/*
 * Writes a finished corridor plan on to a map description and records its roads and ground points
 * in the environment. Plan items refer to each other by name: road names become identifiers
 * directly through road_id, while junction names go through a JunctionTable filled from the plan.
 * Roads are therefore added first and junctions before the connections and interchanges that look
 * them up. Each helper adds one kind of item and turns a refusal by the map into a CorridorError;
 * the first refusal ends the run.
 */
#include "corridors/planner/apply_corridor_plan.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "core/description/interchanges.hpp"
#include "core/description/rules.hpp"
#include "core/description/structures.hpp"
#include "core/geometry/curve_from_points.hpp"
#include "core/map/values.hpp"
#include "corridors/plan/corridor_words.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

using support::fail;
using Applied = support::Result<void, CorridorError>;

// These four dimensions are the same for every plan: the plan's signals and structures carry none
// of their own.
constexpr double kLightHeight = 5.0;       // m
constexpr double kPierSpacing = 40.0;      // m
constexpr double kTunnelClearHeight = 5.0; // m
constexpr double kTunnelLining = 0.6;      // m

CorridorError refusal(const core::MapEditError& e) { return CorridorError::message_text(e.message()); }

// Puts the road's name before the map's sentence, so that the reader can tell which of the plan's
// roads was refused.
CorridorError named_refusal(const std::string& road, const std::string& sentence) {
  return CorridorError::message_text(support::format("{}: {}", road, sentence));
}

// Derives the identifier from the name alone, without asking the map whether such a road exists.
// Connections, signals, structures and interchanges rely on this to reach the roads added earlier,
// so their names must match PlanRoad::name exactly.
core::RoadId road_id(const std::string& name) { return core::RoadId::named(name); }

core::LaneRef lane(const std::string& road, PlanLane index) { return {road_id(road), index}; }

// The plan's junction names and the identifiers their junctions received.
class JunctionTable {
 public:
  // A name added twice keeps the later identifier.
  void add(const std::string& name, core::JunctionId id) { ids_.insert_or_assign(name, id); }
  bool has(const std::string& name) const { return ids_.contains(name); }
  // Unlike the subscript of a standard map, this never inserts: an unknown name comes back as an
  // error, so a misspelt junction in the plan stops the run and does not pass as an empty
  // identifier.
  support::Result<core::JunctionId, CorridorError> operator[](const std::string& name) const {
    const auto found = ids_.find(name);
    if (found == ids_.end()) {
      return fail(CorridorError::message_text(
          support::format("the plan names no junction {}", name)));
    }
    return found->second;
  }

 private:
  std::unordered_map<std::string, core::JunctionId> ids_;
};

// Builds the road in two stages: road_cross_sections makes a spec from the centre line and lanes,
// then the plan's own attributes are laid over it. The map sees the road only at add_road, so a
// refusal of the points or the speed limit leaves the description untouched.
support::Result<core::RoadId, CorridorError> add_road(const PlanRoad& road,
                                                      core::MapDescription& description) {
  auto line = core::polyline_through(road.points);
  if (!line) return fail(named_refusal(road.name, line.error().message()));
  core::RoadSpec spec = core::road_cross_sections(std::move(line).value(), road.lanes);
  spec.name = road.name;
  spec.road_type = road.type;
  spec.form = road.form;
  spec.sampled_curve = true;
  if (road.speed_limit_kph) {
    // The plan holds km/h and the division gives m/s: 90 km/h becomes 25 m/s. A road without a
    // limit keeps what the spec already has.
    auto limit = core::SpeedLimit::make(*road.speed_limit_kph / 3.6);
    if (!limit) return fail(CorridorError::message_text(limit.error().message()));
    spec.speed_limit = limit->value;
  }
  // Appended, not assigned, because road_cross_sections may already have put sections made from
  // the lanes in the spec.
  spec.cross_sections.insert(spec.cross_sections.end(), road.sections.begin(),
                             road.sections.end());
  auto added = description.add_road(std::move(spec));
  if (!added) return fail(named_refusal(road.name, added.error().message()));
  return std::move(added).value();
}

Applied add_junctions(const CorridorPlanData& plan, core::MapDescription& description,
                      JunctionTable& table) {
  for (const std::string& name : plan.junctions) {
    const core::JunctionId id = core::JunctionId::named(name);
    // The table is asked first because a name repeated within the plan is already on the map from
    // its first turn. Only a junction that was there before the plan is refused, and the test must
    // come before add_junction, which would put the name there itself.
    if (!table.has(name) && core::has_junction(description, id)) {
      return fail(refusal(core::MapEditError::duplicate_identifier(id.text())));
    }
    table.add(name, description.add_junction(name));
  }
  return {};
}

// Handles the three forms of a plan connection. A Link joins chosen road ends at a junction, a
// DirectLink joins the end of one road to the start of the next with no junction, and a Movement
// joins single lanes at a junction. The last branch takes whatever is left as a Movement, so a
// further alternative in the variant would make std::get throw until it has a branch of its own.
Applied add_connection(const PlanConnection& connection, core::MapDescription& description,
                       const JunctionTable& table) {
  if (const auto* link = std::get_if<Link>(&connection)) {
    auto junction = table[link->junction];
    // Looked up before connect is called, so an unknown junction adds no connection.
    if (!junction) return fail(std::move(junction).error());
    auto done = description.connect(road_id(link->from_road), link->from_end,
                                     road_id(link->to_road), link->to_end, *junction);
    if (!done) return fail(refusal(done.error()));
  } else if (const auto* direct = std::get_if<DirectLink>(&connection)) {
    auto done = description.connect(road_id(direct->from_road), core::End::End,
                                     road_id(direct->to_road), core::End::Start, std::nullopt);
    if (!done) return fail(refusal(done.error()));
  } else {
    const auto& movement = std::get<Movement>(connection);
    auto junction = table[movement.junction];
    if (!junction) return fail(std::move(junction).error());
    auto done = description.connect_lanes(lane(movement.from_road, movement.from_lane),
                                          lane(movement.to_road, movement.to_lane), *junction);
    if (!done) return fail(refusal(done.error()));
  }
  return {};
}

// Places the stop line first, since both the right of way and the traffic light rule are given its
// identifier.
Applied add_signal(const PlanSignal& signal, core::MapDescription& description) {
  const core::LaneRef at = lane(signal.road, signal.lane);
  auto stop = description.add_stop_line(at, signal.end, 0);
  if (!stop) return fail(refusal(stop.error()));
  // Yield alone takes this branch; any other control gets a traffic light below, and the signal's
  // priority lanes are then not read.
  if (signal.control == TerminalControl::Yield) {
    std::vector<core::LaneRef> priority;
    priority.reserve(signal.priority.size());
    for (const PlanLaneRef& p : signal.priority) priority.push_back(lane(p.road, p.lane));
    description.add_right_of_way(std::move(priority), {at}, *stop);
    return {};
  }
  auto light = description.add_traffic_light(at, signal.end, kLightHeight, 0);
  if (!light) return fail(refusal(light.error()));
  core::add_traffic_light_rule(description, {*light}, {at}, *stop);
  return {};
}

// Turns the plan's spans into road spans with their distances unchanged, then lets the alternative
// held by the form decide between bridge and tunnel. Both calls share one result and one refusal
// path.
Applied add_structure(const PlanStructure& structure, core::MapDescription& description) {
  std::vector<core::RoadSpan> spans;
  spans.reserve(structure.spans.size());
  for (const PlanSpan& span : structure.spans) {
    spans.push_back({road_id(span.road), span.from, span.to});
  }
  const auto done =
      std::holds_alternative<core::BridgeForm>(structure.form)
          ? core::add_bridge(description, std::move(spans), std::nullopt,
                             std::get<core::BridgeForm>(structure.form),
                             core::BridgeMaterial::Concrete, std::nullopt, kPierSpacing)
          : core::add_tunnel(description, std::move(spans), std::nullopt,
                             std::get<core::TunnelForm>(structure.form), kTunnelClearHeight,
                             kTunnelLining, true);
  if (!done) return fail(refusal(done.error()));
  return {};
}

// Resolves all names before the map is touched. Junctions must be in the plan's table, so an
// interchange cannot name one that only the map knows; road names are converted without a check
// here.
Applied add_interchange(const PlanInterchange& interchange, core::MapDescription& description,
                        const JunctionTable& table) {
  std::vector<core::JunctionId> junctions;
  junctions.reserve(interchange.junctions.size());
  for (const std::string& name : interchange.junctions) {
    auto id = table[name];
    if (!id) return fail(std::move(id).error());
    junctions.push_back(std::move(id).value());
  }
  std::vector<core::RoadId> roads;
  roads.reserve(interchange.roads.size());
  for (const std::string& name : interchange.roads) roads.push_back(road_id(name));
  auto added = core::add_interchange(description, interchange.name,
                                     std::string(interchange_kind_word(interchange.kind)),
                                     std::move(junctions), std::move(roads));
  if (!added) return fail(refusal(added.error()));
  return {};
}

}  // namespace

support::Result<std::vector<core::RoadId>, CorridorError> apply_corridor_plan(
    const CorridorPlanData& plan, core::MapDescription& description,
    EnvironmentSpec& environment) {
  // A set, so that the test for each road below does not scan the plan's list of crossroads.
  const std::unordered_set<std::string> crossroads(plan.crossroads.begin(),
                                                   plan.crossroads.end());
  std::vector<core::RoadId> ids;
  ids.reserve(plan.roads.size());
  for (const PlanRoad& road : plan.roads) {
    auto id = add_road(road, description);
    if (!id) return fail(std::move(id).error());
    // The corridor flag wins: a road that has it and is also named among the crossroads is
    // recorded only as a corridor road. A road with neither is recorded in no list but still has
    // its identifier returned.
    if (road.corridor) {
      environment.corridor_roads.push_back({*id, plan.name});
    } else if (crossroads.contains(road.name)) {
      environment.plan_crossroads.push_back(*id);
    }
    // The identifier is moved out last, after the records above have taken their copies.
    ids.push_back(std::move(id).value());
  }
  // Appended after what is there, so that points from plans applied earlier are kept.
  environment.plan_ground_points.insert(environment.plan_ground_points.end(),
                                        plan.ground_points.begin(), plan.ground_points.end());

  // Lives for this call only, so links, movements and interchanges can reach this plan's junctions
  // and no others.
  JunctionTable junctions;
  if (auto done = add_junctions(plan, description, junctions); !done) return fail(done.error());
  for (const PlanConnection& connection : plan.connections) {
    if (auto done = add_connection(connection, description, junctions); !done) {
      return fail(done.error());
    }
  }
  for (const PlanSignal& signal : plan.signals) {
    if (auto done = add_signal(signal, description); !done) return fail(done.error());
  }
  for (const PlanStructure& structure : plan.structures) {
    if (auto done = add_structure(structure, description); !done) return fail(done.error());
  }
  for (const PlanInterchange& interchange : plan.interchanges) {
    if (auto done = add_interchange(interchange, description, junctions); !done) {
      return fail(done.error());
    }
  }
  return ids;
}

}  // namespace korvane::environment
