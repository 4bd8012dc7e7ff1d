// The input of the environment stage: everything a map holds besides its road network.
//
// The Python Map keeps one between builds with the ground and building-rule slots empty
// (it holds those settings itself) and fills them in the copy each build hands the stage.
// Each list is one more reason for the stage to run (`stage_needed`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "environment/records/corridor_records.hpp"
#include "environment/records/ground_settings.hpp"
#include "environment/records/site_part_records.hpp"

namespace korvane::environment {

// A road that belongs to a site, as the caller named the site.
struct SiteRoad {
  core::RoadId road;
  std::string site;
  friend bool operator==(const SiteRoad&, const SiteRoad&) = default;
};

// A road that belongs to a motorway corridor, as the caller named the corridor.
struct CorridorRoad {
  core::RoadId road;
  std::string corridor;
  friend bool operator==(const CorridorRoad&, const CorridorRoad&) = default;
};

struct EnvironmentSpec {
  std::optional<GroundSettings> ground{};  // present while land generation is on (seed unused)
  std::vector<PitSpec> pits{};             // in the order they were added, never changed
  std::vector<HeapSpec> heaps{};
  std::vector<PadSpec> pads{};
  std::vector<SiteRoad> site_roads{};
  std::vector<HillSpec> hills{};
  std::vector<RiverSpec> rivers{};
  std::vector<CorridorSpec> corridors{};
  std::vector<CorridorRoad> corridor_roads{};
  std::vector<core::RoadId> plan_crossroads{};
  std::vector<core::RoadId> auto_structure_roads{};
  std::vector<core::Point3> plan_ground_points{};
  std::optional<std::string> building_rules{};  // grammar text, already resolved
  std::uint64_t building_seed = 0;
  std::uint64_t ground_seed = 0;  // 0 while land generation was never switched on

  friend bool operator==(const EnvironmentSpec&, const EnvironmentSpec&) = default;
};

// Whether any list of the record has an entry.
bool has_entries(const EnvironmentSpec& spec);

// Whether a build runs the environment stage: ground settings or building rules are
// present, or some list has an entry.
bool stage_needed(const EnvironmentSpec& spec);

}  // namespace korvane::environment
