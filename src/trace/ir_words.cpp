#include "trace/ir_words.hpp"

#include <iterator>
#include <variant>

#include "core/keywords/keywords.hpp"

namespace korvane::trace {

std::string_view ir_word(core::Projection projection) { return core::projection_word(projection); }
std::string_view ir_word(core::Handedness handedness) { return kIrHandedness.word(handedness); }
std::string_view ir_word(core::RoadType type) { return kIrRoadTypes.word(type); }

std::optional<std::string_view> ir_word(core::RoadForm form) {
  if (form == core::RoadForm::Unspecified) return std::nullopt;
  return kIrRoadForms.word(form);
}

std::string_view ir_word(core::Side side) { return kIrSides.word(side); }
std::string_view ir_word(core::Direction direction) { return kIrDirections.word(direction); }
std::string_view ir_word(core::LaneType type) { return kIrLaneTypes.word(type); }
std::string_view ir_word(core::End end) { return kIrEnds.word(end); }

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

std::string_view form_word(core::BridgeForm form) { return kIrBridgeForms.word(form); }
std::string_view form_word(core::TunnelForm form) { return kIrTunnelForms.word(form); }

}  // namespace

std::string_view ir_form_word(const core::StructureKind& kind) {
  return std::visit([](const auto& structure) { return form_word(structure.form); }, kind);
}

}  // namespace korvane::trace
