// The words the IR catalogue writes for the map's enumerations: the map's vocabularies
// (core/keywords/) in the IR's spelling (core::kIr).
#pragma once

#include <optional>
#include <string_view>

#include "core/map/map.hpp"

namespace korvane::trace {

std::string_view ir_word(core::Projection projection);  // "local_cartesian", "utm", "mgrs"
std::string_view ir_word(core::Handedness handedness);  // "RHT", "LHT"
std::string_view ir_word(core::RoadType type);          // "town" ... "lowSpeed", "pedestrian"
// Nothing for an unspecified form, whose key is left out.
std::optional<std::string_view> ir_word(core::RoadForm form);
std::string_view ir_word(core::Side side);
std::string_view ir_word(core::Direction direction);
std::string_view ir_word(core::LaneType type);
std::string_view ir_word(core::End end);
std::string_view ir_word(const core::ObjectKind& kind);  // "traffic_light" ... "barrier"
std::string_view ir_word(const core::Rule& rule);
std::string_view ir_kind_word(const core::StructureKind& kind);  // "bridge", "tunnel"
std::string_view ir_form_word(const core::StructureKind& kind);

}  // namespace korvane::trace
