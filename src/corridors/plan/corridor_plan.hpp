// What the corridor planner makes of one corridor: roads, junctions, connections, signals,
// structures and interchange records, with notes for the caller. It touches no map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/description/road_desc.hpp"
#include "core/geometry/point.hpp"
#include "core/map/road.hpp"
#include "core/map/values.hpp"
#include "corridors/plan/plan_structure.hpp"
#include "environment/records/corridor_records.hpp"

namespace korvane::environment {

struct PlanRoad {
  std::optional<double> speed_limit_kph;
  std::string name;                        // unique within one plan
  std::vector<core::Point3> points;        // the polyline, metres
  std::vector<core::LaneSpec> lanes;       // the first cross-section
  std::vector<core::SectionSpec> sections; // further cross-sections, each from its station on
  bool corridor = false;                   // the motorway itself, not a crossroad piece
  core::RoadType type = core::RoadType::Town;
  core::RoadForm form = core::RoadForm::Unspecified;

  friend bool operator==(const PlanRoad&, const PlanRoad&) = default;
};

// Lane indices count a road's lanes over all its cross-sections in order, from 0.
using PlanLane = std::uint64_t;

// Two road ends meeting through a junction.
struct Link {
  std::string from_road;
  std::string to_road;
  std::string junction;
  core::End from_end = core::End::End;
  core::End to_end = core::End::Start;

  friend bool operator==(const Link&, const Link&) = default;
};

// The from road's end continues as the to road's start, with no junction.
struct DirectLink {
  std::string from_road;
  std::string to_road;

  friend bool operator==(const DirectLink&, const DirectLink&) = default;
};

// One lane flowing into another inside a junction.
struct Movement {
  std::string from_road;
  PlanLane from_lane = 0;
  std::string to_road;
  PlanLane to_lane = 0;
  std::string junction;

  friend bool operator==(const Movement&, const Movement&) = default;
};

using PlanConnection = std::variant<Link, DirectLink, Movement>;

struct PlanLaneRef {
  std::string road;
  PlanLane lane = 0;

  friend bool operator==(const PlanLaneRef&, const PlanLaneRef&) = default;
};

// A stop line at a lane end, with a traffic light (Signal) or a right of way for the
// `priority` lanes (Yield).
struct PlanSignal {
  std::string road;
  PlanLane lane = 0;
  core::End end = core::End::End;
  TerminalControl control = TerminalControl::Signal;
  std::vector<PlanLaneRef> priority;

  friend bool operator==(const PlanSignal&, const PlanSignal&) = default;
};

struct PlanInterchange {
  std::string name;  // as given
  InterchangeKind kind = InterchangeKind::Diamond;
  std::vector<std::string> junctions;
  std::vector<std::string> roads;

  friend bool operator==(const PlanInterchange&, const PlanInterchange&) = default;
};

struct CorridorPlanData {
  std::string name;  // the corridor's, as given
  std::vector<PlanRoad> roads;  // in the order they were made
  std::vector<std::string> junctions;
  std::vector<PlanConnection> connections;
  std::vector<PlanSignal> signals;
  std::vector<PlanStructure> structures;
  std::vector<PlanInterchange> interchanges;
  std::vector<std::string> crossroads;       // crossroad pieces, at ground level
  std::vector<core::Point3> ground_points;   // on crossroads, at their given ground height
  std::vector<std::string> notes;

  friend bool operator==(const CorridorPlanData&, const CorridorPlanData&) = default;
};

// A nose a stack's flyover makes on its branch motorway: it cuts a carriageway there and
// lays no road of its own.
struct FlyoverNose {
  std::string name;     // the flyover's
  double station = 0;   // in the branch carriageway's own stations
  core::Side side = core::Side::Right;
  bool on = false;      // joins the branch carriageway

  friend bool operator==(const FlyoverNose&, const FlyoverNose&) = default;
};

}  // namespace korvane::environment
