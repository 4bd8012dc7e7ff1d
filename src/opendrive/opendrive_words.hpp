// The words OpenDRIVE writes for the map's enumerations: the map's vocabularies
// (core/keywords/) in OpenDRIVE's spelling, which the writer writes with and the reader parses
// with (core::kLaneTypes.parse(word, core::kOpenDrive)).
#pragma once

#include <string_view>

#include "core/map/lane.hpp"
#include "core/map/metadata.hpp"
#include "core/map/object.hpp"
#include "core/map/road.hpp"
#include "core/map/structure.hpp"
#include "core/map/values.hpp"

namespace korvane::opendrive {

// Each value's word: a lane's type, a `roadMark` type and colour, a road's type, a road's
// `rule` ("RHT", "LHT"), a `contactPoint`, a lamp's colour and arrow, a `bridge` type
// ("concrete", "steel", "brick", "wood") and form, a tunnel's form.
std::string_view odr_word(core::LaneType type);
std::string_view odr_word(core::LineStyle style);
std::string_view odr_word(core::LineColor color);
std::string_view odr_word(core::RoadType type);
std::string_view odr_word(core::Handedness handedness);
std::string_view odr_word(core::End end);
std::string_view odr_word(core::LampColor color);
std::string_view odr_word(core::Arrow arrow);
std::string_view odr_word(core::BridgeMaterial material);
std::string_view odr_word(core::BridgeForm form);
std::string_view odr_word(core::TunnelForm form);

// The `material` record of a pavement span.
struct SurfaceMaterial {
  std::string_view surface;
  double friction = 0;
  double roughness = 0;
};
SurfaceMaterial surface_material(const core::Pavement& pavement);

}  // namespace korvane::opendrive
