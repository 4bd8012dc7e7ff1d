// Knot lists that describe something changing along a road, as callers give them, and the
// profiles the description keeps: a lane's width and edge heights, a road's banking, its
// later cross-sections and its pavement. Each function checks its knots in a fixed order,
// sorts them stably by station where the profile is sorted, and makes the profile
// minimal; the first failure is returned and nothing is made.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/description/map_edit_error.hpp"
#include "core/description/road_desc.hpp"
#include "core/geometry/lane_height.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/road.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct BankingKnot {
  double station = 0;
  double angle = 0;  // radians
};

struct PavementEntry {
  double station = 0;
  std::string surface;  // a surface word
};

// Every width positive and finite (the first failing one reported), then the taper word
// ("linear"; "smooth" or "ease"; ASCII capitals folded), then the knots: none is
// TooFewPoints, a station not finite NonFiniteCoordinate. Equal widths collapse to the
// single knot (0, width) with a linear taper; otherwise of each run of equal widths only
// its ends stay. At least one knot always stays.
support::Result<WidthProfile, MapEditError> width_profile_from_knots(
    std::vector<WidthKnot> knots, std::string_view taper);

// Any value not finite is NonFiniteCoordinate; knots all on the surface (or none) give
// the empty height, otherwise every knot is kept, sorted.
support::Result<LaneHeight, MapEditError> lane_height_from_knots(std::vector<HeightKnot> knots);

// One piece per knot, linear to the next knot when that lies further on by more than
// 1e-12, flat otherwise; no knots give the single zero piece. A value, or a slope between
// very close knots, that is not finite is NonFiniteCoordinate.
support::Result<Poly3Profile, MapEditError> banking_from_knots(std::vector<BankingKnot> knots);

// Later cross-sections: each must have a lane. Stations are neither sorted nor checked.
support::Result<void, MapEditError> check_cross_sections(const std::vector<SectionSpec>& sections);

// Every surface word known first; then, walking the entries as given, stations finite and
// strictly ascending over the entries kept; an entry naming the surface already holding
// is dropped.
support::Result<PavementProfile, MapEditError> pavement_from_entries(
    const std::vector<PavementEntry>& entries);

}  // namespace korvane::core
