// What CARLA's import makes of a mesh by its name alone: the semantic class it gives a mesh of
// the map FBX, the names it drops, the first word it would match. The package writer, the
// CARLA warnings and the viewer of a CARLA FBX all ask these, so they need no mesh.
//
//   carla_class_of("Town_Road_Marking_0")      -> CarlaClass::RoadLine
//   carla_class_of("Town_Building_Part_5")     -> CarlaClass::Terrain   (no word matched)
//   carla_drop_word("Spotlight_Road_Road_0")   -> "light"
//   carla_name_hazard("Design_Centre")         -> "sign"
//   carla_label_tag(CarlaLabel::RoadLines)     -> 24
//
// Names are folded to lower case by ASCII only (A-Z); other bytes, non-ASCII letters included,
// stay as they are, and a word is matched as a plain substring of the folded bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "support/word_table.hpp"

namespace korvane::carla {

enum class CarlaClass : std::uint8_t { Road = 0, RoadLine = 1, Sidewalk = 2, Terrain = 3 };

// The semantic labels the package counts, in the order its result lists them.
enum class CarlaLabel : std::uint8_t {
  None = 0,
  Roads = 1,
  Sidewalks = 2,
  Buildings = 3,
  Fences = 4,
  Vegetation = 5,
  Terrain = 6,
  RoadLines = 7,
  Ground = 8,
  TrafficLight = 9,
  TrafficSigns = 10,
};

inline constexpr std::size_t kCarlaLabelCount = 11;

inline constexpr auto kCarlaLabelWords = support::word_table<CarlaLabel>(
    "CARLA label", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"None", CarlaLabel::None},
     {"Roads", CarlaLabel::Roads},
     {"Sidewalks", CarlaLabel::Sidewalks},
     {"Buildings", CarlaLabel::Buildings},
     {"Fences", CarlaLabel::Fences},
     {"Vegetation", CarlaLabel::Vegetation},
     {"Terrain", CarlaLabel::Terrain},
     {"RoadLines", CarlaLabel::RoadLines},
     {"Ground", CarlaLabel::Ground},
     {"TrafficLight", CarlaLabel::TrafficLight},
     {"TrafficSigns", CarlaLabel::TrafficSigns}});

// CARLA's semantic tag number of each label, by the label's value.
inline constexpr std::array<std::uint8_t, kCarlaLabelCount> kCarlaLabelTags{0,  1,  2,  3, 5, 9,
                                                                            10, 24, 25, 7, 8};

constexpr std::uint8_t carla_label_tag(CarlaLabel label) {
  return kCarlaLabelTags[static_cast<std::size_t>(label)];
}

constexpr CarlaLabel carla_class_label(CarlaClass cls) {
  switch (cls) {
    case CarlaClass::Road:
      return CarlaLabel::Roads;
    case CarlaClass::RoadLine:
      return CarlaLabel::RoadLines;
    case CarlaClass::Sidewalk:
      return CarlaLabel::Sidewalks;
    case CarlaClass::Terrain:
      return CarlaLabel::Terrain;
  }
  return CarlaLabel::None;
}

// Whether `lower` (folded already) holds `needle` folded.
bool lower_contains(std::string_view lower, std::string_view needle);

// The first of Road_Road, Roads_Road, Road_Marking, Roads_Marking, Terrain, light, sign that
// the name holds, written so; none when it holds none of them.
std::optional<std::string_view> carla_name_hazard(std::string_view name);

// "light" or "sign" when CARLA would drop a mesh of this name (light tested first).
std::optional<std::string_view> carla_drop_word(std::string_view name);

// The class of the first word found, in the order road_road, roads_road (Road), road_marking,
// roads_marking (RoadLine), terrain (Terrain), then the sidewalk, curb and gutter words
// (Sidewalk); Terrain when none is.
CarlaClass carla_class_of(std::string_view name);

}  // namespace korvane::carla
