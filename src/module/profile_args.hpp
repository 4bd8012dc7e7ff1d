// Arguments that describe something changing along a road, as knots keyed by station, in
// their Python shapes: a lane's width and height profiles, a road's superelevation, its
// later cross-sections and its pavement. Each function takes what its converter gives and
// returns the profile the map description keeps (core/description/profile_knots.hpp
// checks and normalises), or the ValueError the caller sees.
//
//   constexpr auto kAddRoad = bind::signature("add_road", ...,
//       bind::arg<SuperelevationArg>("superelevation", bind::none_default),
//       bind::arg<CrossSectionsArg>("cross_sections", bind::none_default),
//       bind::arg<PavementArg>("pavement", bind::none_default));
//   ...
//   if (superelevation) {
//     auto banking = superelevation_profile(*superelevation);
//     if (!banking) return support::fail(std::move(banking).error());
//     road.superelevation = std::move(banking).value().pieces;
//   }
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/description/road_desc.hpp"
#include "core/geometry/lane_height.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/road.hpp"
#include "module/bind/convert.hpp"
#include "module/bind/error.hpp"
#include "module/classes.hpp"
#include "module/lane_state.hpp"
#include "support/result.hpp"

namespace korvane::module {

// None or a sequence of tuples (station, width).
using WidthProfileArg = bind::Optional<bind::List<bind::Pair>>;
// None or a sequence of tuples (station, inner, outer).
using HeightProfileArg = bind::Optional<bind::List<bind::Point>>;
// None or a sequence of tuples (station, angle in radians).
using SuperelevationArg = bind::Optional<bind::List<bind::Pair>>;
// None or a sequence of tuples (station, lanes), lanes a sequence of Lane objects.
using CrossSectionsArg =
    bind::Optional<bind::List<bind::Tuple<bind::Float, bind::List<bind::Record<lane_class>>>>>;
// None or a sequence of tuples (station, surface word).
using PavementArg = bind::Optional<bind::List<bind::Tuple<bind::Float, bind::Str>>>;

using CrossSectionItems = std::vector<std::tuple<double, std::vector<LaneState>>>;
using PavementItems = std::vector<std::tuple<double, std::string>>;

// A lane's width profile; `taper` is read only here, after the widths.
support::Result<core::WidthProfile, bind::PyError> width_profile(
    const std::vector<bind::Vec2>& knots, std::string_view taper);

// A lane's edge heights.
support::Result<core::LaneHeight, bind::PyError> height_profile(
    const std::vector<bind::Vec3>& knots);

// A road's banking in radians.
support::Result<core::Poly3Profile, bind::PyError> superelevation_profile(
    const std::vector<bind::Vec2>& knots);

// A road's later cross-sections, in the order given.
support::Result<std::vector<core::SectionSpec>, bind::PyError> cross_sections(
    CrossSectionItems sections);

// A road's pavement.
support::Result<core::PavementProfile, bind::PyError> pavement_profile(
    const PavementItems& entries);

}  // namespace korvane::module
