// Each switch names every enumerator, so the build stops when one is added without a word.
#include "trace/ir_words.hpp"

#include "core/keywords/keywords.hpp"
#include "trace/canonical_forms.hpp"

namespace korvane::trace {

std::string_view ir_word(core::Projection projection) { return core::projection_word(projection); }

std::string_view ir_word(core::Handedness handedness) {
  switch (handedness) {
    case core::Handedness::RightHand:
      return "RHT";
    case core::Handedness::LeftHand:
      return "LHT";
  }
  unknown_enumerator();
}

std::string_view ir_word(core::RoadType type) {
  switch (type) {
    case core::RoadType::Town:
      return "town";
    case core::RoadType::Rural:
      return "rural";
    case core::RoadType::Motorway:
      return "motorway";
    case core::RoadType::LowSpeed:
      return "lowSpeed";
    case core::RoadType::Pedestrian:
      return "pedestrian";
  }
  unknown_enumerator();
}

std::optional<std::string_view> ir_word(core::RoadForm form) {
  switch (form) {
    case core::RoadForm::Unspecified:
      return std::nullopt;
    case core::RoadForm::Motorway:
      return "motorway";
    case core::RoadForm::MultipleCarriageway:
      return "multiple_carriageway";
    case core::RoadForm::SingleCarriageway:
      return "single_carriageway";
    case core::RoadForm::SlipRoad:
      return "slip_road";
    case core::RoadForm::ParallelRoad:
      return "parallel_road";
    case core::RoadForm::ServiceRoad:
      return "service_road";
    case core::RoadForm::Roundabout:
      return "roundabout";
  }
  unknown_enumerator();
}

std::string_view ir_word(core::Side side) {
  switch (side) {
    case core::Side::Left:
      return "left";
    case core::Side::Right:
      return "right";
  }
  unknown_enumerator();
}

std::string_view ir_word(core::Direction direction) {
  switch (direction) {
    case core::Direction::Forward:
      return "forward";
    case core::Direction::Backward:
      return "backward";
  }
  unknown_enumerator();
}

std::string_view ir_word(core::LaneType type) {
  switch (type) {
    case core::LaneType::Driving:
      return "driving";
    case core::LaneType::Shoulder:
      return "shoulder";
    case core::LaneType::Border:
      return "border";
    case core::LaneType::Sidewalk:
      return "sidewalk";
    case core::LaneType::Biking:
      return "biking";
    case core::LaneType::Parking:
      return "parking";
    case core::LaneType::Restricted:
      return "restricted";
    case core::LaneType::None:
      return "none";
  }
  unknown_enumerator();
}

std::string_view ir_word(core::End end) {
  switch (end) {
    case core::End::Start:
      return "start";
    case core::End::End:
      return "end";
  }
  unknown_enumerator();
}

std::string_view ir_word(const core::ObjectKind& kind) {
  constexpr std::string_view kWords[] = {"traffic_light", "traffic_sign", "stop_line",
                                         "crosswalk", "barrier"};
  static_assert(std::size(kWords) == std::variant_size_v<core::ObjectKind>);
  return kWords[kind.index()];
}

std::string_view ir_word(const core::Rule& rule) {
  constexpr std::string_view kWords[] = {"traffic_light", "right_of_way", "speed_limit"};
  static_assert(std::size(kWords) == std::variant_size_v<core::Rule>);
  return kWords[rule.index()];
}

std::string_view ir_kind_word(const core::StructureKind& kind) {
  constexpr std::string_view kWords[] = {"bridge", "tunnel"};
  static_assert(std::size(kWords) == std::variant_size_v<core::StructureKind>);
  return kWords[kind.index()];
}

namespace {

std::string_view form_word(core::BridgeForm form) {
  switch (form) {
    case core::BridgeForm::Bridge:
      return "bridge";
    case core::BridgeForm::Viaduct:
      return "viaduct";
    case core::BridgeForm::Overpass:
      return "overpass";
  }
  unknown_enumerator();
}

std::string_view form_word(core::TunnelForm form) {
  switch (form) {
    case core::TunnelForm::Bored:
      return "bored";
    case core::TunnelForm::CutAndCover:
      return "cut_and_cover";
    case core::TunnelForm::Underpass:
      return "underpass";
  }
  unknown_enumerator();
}

}  // namespace

std::string_view ir_form_word(const core::StructureKind& kind) {
  return std::visit([](const auto& structure) { return form_word(structure.form); }, kind);
}

}  // namespace korvane::trace
