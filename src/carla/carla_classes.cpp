/*
 * Judges a mesh by its name alone, looking for fixed words as substrings. Each question folds the
 * name to lower case once and walks its words in a fixed order, so when a name holds several words
 * the table order decides the answer.
 */
#include "carla/carla_classes.hpp"

#include <string>
#include <utility>

#include "support/ascii.hpp"

namespace korvane::carla {

namespace {

struct ClassRule {
  std::string_view word;
  CarlaClass cls;
};

// First match wins: "terrain" before the sidewalk words, the road words before it.
constexpr std::array<ClassRule, 11> kClassRules{{
    {"road_road", CarlaClass::Road},
    {"roads_road", CarlaClass::Road},
    {"road_marking", CarlaClass::RoadLine},
    {"roads_marking", CarlaClass::RoadLine},
    {"terrain", CarlaClass::Terrain},
    {"road_sidewalk", CarlaClass::Sidewalk},
    {"roads_sidewalk", CarlaClass::Sidewalk},
    {"road_curb", CarlaClass::Sidewalk},
    {"roads_curb", CarlaClass::Sidewalk},
    {"road_gutter", CarlaClass::Sidewalk},
    {"roads_gutter", CarlaClass::Sidewalk},
}};

// The word looked for, then the word as CARLA writes it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kHazards{{
    {"road_road", "Road_Road"},
    {"roads_road", "Roads_Road"},
    {"road_marking", "Road_Marking"},
    {"roads_marking", "Roads_Marking"},
    {"terrain", "Terrain"},
    {"light", "light"},
    {"sign", "sign"},
}};

}  // namespace

// Folds the needle but not `lower`: a capital left in the first argument would never match.
bool lower_contains(std::string_view lower, std::string_view needle) {
  return lower.find(support::ascii_lower(needle)) != std::string_view::npos;
}

std::optional<std::string_view> carla_name_hazard(std::string_view name) {
  const std::string lower = support::ascii_lower(name);
  for (const auto& [word, written] : kHazards) {
    if (lower_contains(lower, word)) return written;
  }
  return std::nullopt;
}

std::optional<std::string_view> carla_drop_word(std::string_view name) {
  const std::string lower = support::ascii_lower(name);
  // "Signal_Light" holds both words, since "signal" contains "sign", and answers "light".
  if (lower_contains(lower, "light")) return std::string_view("light");
  if (lower_contains(lower, "sign")) return std::string_view("sign");
  return std::nullopt;
}

CarlaClass carla_class_of(std::string_view name) {
  const std::string lower = support::ascii_lower(name);
  // "Terrain_Road_Curb_0" holds "terrain" and "road_curb"; "terrain" stands earlier in the table,
  // so the class is Terrain.
  for (const ClassRule& rule : kClassRules) {
    if (lower_contains(lower, rule.word)) return rule.cls;
  }
  // A name with no listed word, the empty name included, falls to Terrain.
  return CarlaClass::Terrain;
}

}  // namespace korvane::carla
