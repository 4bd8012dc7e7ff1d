#include "core/keywords/keywords.hpp"

#include <string>
#include <utility>

#include "support/ascii.hpp"
#include "support/utf8.hpp"

namespace korvane::core {

namespace {

template <class E>
using Words = std::initializer_list<std::pair<std::string_view, E>>;

std::string fold(std::string_view word) { return support::ascii_lower(word); }

template <class E>
std::optional<E> lookup(std::string_view key, Words<E> words) {
  for (const auto& [word, value] : words) {
    if (word == key) return value;
  }
  return std::nullopt;
}

template <class E>
std::optional<E> folded(std::string_view word, Words<E> words) {
  return lookup(fold(word), words);
}

template <class E>
std::optional<E> trimmed(std::string_view word, Words<E> words) {
  return lookup(fold(support::trim_white_space(word)), words);
}

}  // namespace

std::optional<LaneType> parse_lane_type(std::string_view word) {
  return folded<LaneType>(word, {{"driving", LaneType::Driving},
                                 {"shoulder", LaneType::Shoulder},
                                 {"border", LaneType::Border},
                                 {"sidewalk", LaneType::Sidewalk},
                                 {"walking", LaneType::Sidewalk},
                                 {"biking", LaneType::Biking},
                                 {"bicycle", LaneType::Biking},
                                 {"parking", LaneType::Parking},
                                 {"restricted", LaneType::Restricted},
                                 {"none", LaneType::None}});
}

std::optional<LineStyle> parse_boundary_marking(std::string_view word) {
  std::string key = fold(word);
  for (char& c : key) {
    if (c == '_') c = ' ';
  }
  return lookup<LineStyle>(key, {{"none", LineStyle::None},
                                 {"solid", LineStyle::Solid},
                                 {"broken", LineStyle::Broken},
                                 {"dashed", LineStyle::Broken},
                                 {"solid solid", LineStyle::SolidSolid},
                                 {"broken solid", LineStyle::BrokenSolid},
                                 {"solid broken", LineStyle::SolidBroken},
                                 {"curb", LineStyle::Curbstone},
                                 {"kerb", LineStyle::Curbstone},
                                 {"curbstone", LineStyle::Curbstone}});
}

std::optional<Handedness> parse_handedness(std::string_view word) {
  return folded<Handedness>(word, {{"rht", Handedness::RightHand},
                                   {"right", Handedness::RightHand},
                                   {"right_hand", Handedness::RightHand},
                                   {"right-hand", Handedness::RightHand},
                                   {"lht", Handedness::LeftHand},
                                   {"left", Handedness::LeftHand},
                                   {"left_hand", Handedness::LeftHand},
                                   {"left-hand", Handedness::LeftHand}});
}

std::optional<Projection> parse_projection(std::string_view word) {
  return folded<Projection>(word, {{"local", Projection::LocalCartesian},
                                   {"localcartesian", Projection::LocalCartesian},
                                   {"local_cartesian", Projection::LocalCartesian},
                                   {"utm", Projection::Utm},
                                   {"mgrs", Projection::Mgrs}});
}

std::optional<RoadType> parse_road_type(std::string_view word) {
  return folded<RoadType>(word, {{"town", RoadType::Town},
                                 {"urban", RoadType::Town},
                                 {"rural", RoadType::Rural},
                                 {"motorway", RoadType::Motorway},
                                 {"highway", RoadType::Motorway},
                                 {"lowspeed", RoadType::LowSpeed},
                                 {"low_speed", RoadType::LowSpeed},
                                 {"pedestrian", RoadType::Pedestrian}});
}

std::optional<RoadForm> parse_road_form(std::string_view word) {
  return folded<RoadForm>(word, {{"", RoadForm::Unspecified},
                                 {"unspecified", RoadForm::Unspecified},
                                 {"motorway", RoadForm::Motorway},
                                 {"dual_carriageway", RoadForm::MultipleCarriageway},
                                 {"multiple_carriageway", RoadForm::MultipleCarriageway},
                                 {"single_carriageway", RoadForm::SingleCarriageway},
                                 {"ramp", RoadForm::SlipRoad},
                                 {"slip_road", RoadForm::SlipRoad},
                                 {"parallel_road", RoadForm::ParallelRoad},
                                 {"service_road", RoadForm::ServiceRoad},
                                 {"roundabout", RoadForm::Roundabout}});
}

std::optional<LampColor> parse_bulb_color(std::string_view word) {
  return trimmed<LampColor>(word, {{"red", LampColor::Red},
                                   {"amber", LampColor::Yellow},
                                   {"yellow", LampColor::Yellow},
                                   {"green", LampColor::Green}});
}

std::optional<Arrow> parse_bulb_arrow(std::string_view word) {
  return trimmed<Arrow>(word, {{"up", Arrow::Up},
                               {"down", Arrow::Down},
                               {"left", Arrow::Left},
                               {"right", Arrow::Right},
                               {"up_left", Arrow::UpLeft},
                               {"up_right", Arrow::UpRight},
                               {"down_left", Arrow::DownLeft},
                               {"down_right", Arrow::DownRight}});
}

std::optional<Pavement> parse_surface(std::string_view word) {
  return folded<Pavement>(word, {{"asphalt", PavedSurface::Asphalt},
                                 {"concrete", PavedSurface::Concrete},
                                 {"cobblestone", PavedSurface::Cobblestone},
                                 {"sett", PavedSurface::Cobblestone},
                                 {"gravel", UnpavedSurface::Gravel},
                                 {"dirt", UnpavedSurface::Dirt},
                                 {"earth", UnpavedSurface::Dirt},
                                 {"ground", UnpavedSurface::Dirt},
                                 {"sand", UnpavedSurface::Sand},
                                 {"rock", UnpavedSurface::Rock}});
}

std::string_view projection_word(Projection projection) {
  switch (projection) {
    case Projection::LocalCartesian:
      return "local_cartesian";
    case Projection::Utm:
      return "utm";
    case Projection::Mgrs:
      return "mgrs";
  }
  return {};
}

std::string_view handedness_word(Handedness handedness) {
  return handedness == Handedness::LeftHand ? "lht" : "rht";
}

std::string_view surface_word(const Pavement& surface) {
  if (const auto* paved = std::get_if<PavedSurface>(&surface)) {
    switch (*paved) {
      case PavedSurface::Asphalt:
        return "asphalt";
      case PavedSurface::Concrete:
        return "concrete";
      case PavedSurface::Cobblestone:
        return "cobblestone";
    }
    return {};
  }
  switch (std::get<UnpavedSurface>(surface)) {
    case UnpavedSurface::Gravel:
      return "gravel";
    case UnpavedSurface::Dirt:
      return "dirt";
    case UnpavedSurface::Sand:
      return "sand";
    case UnpavedSurface::Rock:
      return "rock";
  }
  return {};
}

}  // namespace korvane::core
