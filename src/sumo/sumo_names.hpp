// The SUMO names of a map's roads and junctions. Every SUMO id of an export is made from them:
// a road outside a junction gives its edges "{name}.fwd", "{name}.2.bwd", ...; a junction its
// node "j_{name}". Names are unique among their kind; a clash is resolved by a numbered
// variant "{name}~{n}" and told in a note. Naming never fails.
//
//   SumoNames names = name_sumo_elements(map);
//   sumo_road_name(names, road)        // "a_b", or "a_b~1" for the second road/a b
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::sumo {

struct SumoNames {
  std::vector<std::string> notes;  // one per numbered name: roads first, then junctions
  std::unordered_map<core::RoadId, std::string> road_names;  // every road outside a junction
  std::unordered_map<core::JunctionId, std::string> junction_names;  // every junction

  friend bool operator==(const SumoNames&, const SumoNames&) = default;
};

// The text with every character SUMO ids and XML attributes cannot carry replaced by "_":
// Unicode white space, the control characters U+0000–U+001F and U+007F–U+009F, and
// " & ' , : ; < > \ |. Every other character stays; the length in characters never changes.
// Bytes that are not UTF-8 stay as they are.
std::string sumo_safe_text(std::string_view text);

// What an element claims in its kind's registry: its name, and each of its edge ids.
struct SumoClaim {
  enum class Kind : std::uint8_t { Name, Edge };

  Kind kind = Kind::Name;
  std::string text;

  friend bool operator==(const SumoClaim&, const SumoClaim&) = default;
};

// (Name, base), then (Edge, base + suffix) for each suffix in order.
std::vector<SumoClaim> sumo_claims(std::string_view base, const std::vector<std::string>& suffixes);

// A road outside a junction with its base name (before the character rule) and the suffixes
// of the edges the edge stage builds for it: ".fwd"/".bwd" for a one-section road,
// ".{k}.fwd"/".{k}.bwd" per section otherwise, each only where the section has a lane of a
// written type in that direction.
struct RoadNamingItem {
  std::string base;
  core::RoadId road;
  std::vector<std::string> suffixes;
};

// One item per road outside a junction, in the roads arena's order.
std::vector<RoadNamingItem> road_name_items(const core::Map& map);

// Names every road outside a junction and every junction. Roads and junctions have registries
// of their own, so a road and a junction may share a name.
SumoNames name_sumo_elements(const core::Map& map);

// The road's name; for a road without one (inside a junction) its id without "road/",
// made safe.
std::string sumo_road_name(const SumoNames& names, const core::RoadId& road);

// The junction's name; for a junction without one its id without "junction/", made safe.
std::string sumo_junction_name(const SumoNames& names, const core::JunctionId& junction);

}  // namespace korvane::sumo
