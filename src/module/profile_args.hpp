// Arguments that describe something changing along a road, as knots keyed by station, in
// their Python shapes, and their conversions to the core's knots: a lane's width and
// height profiles, a road's superelevation, its later cross-sections and its pavement.
// Nothing is checked here; the core checks and normalises the knots
// (core/description/profile_knots.hpp).
//
//   constexpr auto kAddRoad = bind::signature("add_road", ...,
//       bind::arg<SuperelevationArg>("superelevation", bind::none_default),
//       bind::arg<CrossSectionsArg>("cross_sections", bind::none_default),
//       bind::arg<PavementArg>("pavement", bind::none_default));
//   ...
//   core::road_request(..., banking_knots(superelevation), section_specs(cross_sections), ...)
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/description/profile_knots.hpp"
#include "core/description/road_desc.hpp"
#include "core/geometry/lane_height.hpp"
#include "core/geometry/point.hpp"
#include "core/geometry/width_profile.hpp"
#include "module/bind/convert.hpp"
#include "module/classes.hpp"
#include "module/lane_state.hpp"
#include "module/number_args.hpp"

namespace korvane::module {

// None or a sequence of tuples (station, width).
using WidthProfileArg = bind::Optional<bind::List<NumberPair>>;
// None or a sequence of tuples (station, inner, outer).
using HeightProfileArg = bind::Optional<bind::List<NumberPoint>>;
// None or a sequence of tuples (station, angle in radians).
using SuperelevationArg = bind::Optional<bind::List<NumberPair>>;
// None or a sequence of tuples (station, lanes), lanes a sequence of Lane objects.
using CrossSectionsArg =
    bind::Optional<bind::List<bind::Tuple<Number, bind::List<bind::Record<lane_class>>>>>;
// None or a sequence of tuples (station, surface word).
using PavementArg = bind::Optional<bind::List<bind::Tuple<Number, bind::Str>>>;

using CrossSectionItems = std::vector<std::tuple<double, std::vector<LaneState>>>;
using PavementItems = std::vector<std::tuple<double, std::string>>;

// Each element converted by `convert`; none stays none.
template <class T, class F>
auto each(const std::optional<std::vector<T>>& items, F convert)
    -> std::optional<std::vector<decltype(convert(items->front()))>> {
  if (!items) return std::nullopt;
  std::vector<decltype(convert(items->front()))> out;
  out.reserve(items->size());
  for (const T& item : *items) out.push_back(convert(item));
  return out;
}

inline core::Point3 point(const bind::Vec3& p) { return {p[0], p[1], p[2]}; }
inline core::WidthKnot width_knot(const bind::Vec2& k) { return {k[0], k[1]}; }
inline core::HeightKnot height_knot(const bind::Vec3& k) { return {k[0], k[1], k[2]}; }
inline core::BankingKnot banking_knot(const bind::Vec2& k) { return {k[0], k[1]}; }
inline core::PavementEntry pavement_entry(const std::tuple<double, std::string>& entry) {
  return {std::get<0>(entry), std::get<1>(entry)};
}

// The lanes the Lane objects hold, in order.
std::vector<core::LaneSpec> lane_specs(std::vector<LaneState> lanes);

// The later cross-sections, in the order given.
std::optional<std::vector<core::SectionSpec>> section_specs(
    std::optional<CrossSectionItems> sections);

}  // namespace korvane::module
