/*
 * Gives the words the IR uses for the map's enums and variants. Enums are looked up in the shared
 * keyword tables with kIr as the selector, while rules and structure kinds pick from a local array
 * by the variant's index.
 */
#include "trace/ir_words.hpp"

#include <iterator>
#include <variant>

#include "core/keywords/keywords.hpp"

namespace korvane::trace {

using core::kIr;

std::string_view ir_word(core::Projection projection) {
  return core::kProjections.word(projection, kIr);
}
std::string_view ir_word(core::Handedness handedness) {
  return core::kHandedness.word(handedness, kIr);
}
std::string_view ir_word(core::RoadType type) { return core::kRoadTypes.word(type, kIr); }

std::optional<std::string_view> ir_word(core::RoadForm form) {
  // Unspecified is answered before the table is asked, so the caller gets no word at all.
  if (form == core::RoadForm::Unspecified) return std::nullopt;
  return core::kRoadForms.word(form, kIr);
}

std::string_view ir_word(core::Side side) { return core::kSides.word(side, kIr); }
std::string_view ir_word(core::Direction direction) {
  return core::kDirections.word(direction, kIr);
}
std::string_view ir_word(core::LaneType type) { return core::kLaneTypes.word(type, kIr); }
std::string_view ir_word(core::End end) { return core::kEnds.word(end, kIr); }

std::string_view ir_word(const core::ObjectKind& kind) {
  return core::object_kind_words(kind).ir;
}

std::string_view ir_word(const core::Rule& rule) {
  constexpr std::string_view kWords[] = {"traffic_light", "right_of_way", "speed_limit"};
  // Checks the count only: the words must also follow the order of the variant's alternatives, so
  // index 1 is "right_of_way".
  static_assert(std::size(kWords) == std::variant_size_v<core::Rule>);
  return kWords[rule.index()];
}

std::string_view ir_kind_word(const core::StructureKind& kind) {
  constexpr std::string_view kWords[] = {"bridge", "tunnel"};
  static_assert(std::size(kWords) == std::variant_size_v<core::StructureKind>);
  return kWords[kind.index()];
}

namespace {

std::string_view form_word(core::BridgeForm form) { return core::kBridgeForms.word(form, kIr); }
std::string_view form_word(core::TunnelForm form) { return core::kTunnelForms.word(form, kIr); }

}  // namespace

std::string_view ir_form_word(const core::StructureKind& kind) {
  // The type of form picks the form_word overload. A new alternative needs a form member and an
  // overload declared above this line, or the visit does not compile.
  return std::visit([](const auto& structure) { return form_word(structure.form); }, kind);
}

}  // namespace korvane::trace
