/*
 * Builds the profiles of a road description from the knot lists a caller gives. Input is checked
 * before anything is returned, so a failure hands back only the error. Heights and banking are
 * checked for finite values here and then sorted, while widths leave their station checks to
 * WidthProfile::make. Pavement is never sorted: entries out of order are refused, and repeats of
 * the surface already holding are dropped.
 */
#include "core/description/profile_knots.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/keywords/keywords.hpp"
#include "core/map/values.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::format;
using support::Result;

namespace {

// Heights nearer zero, and station steps shorter, than this are nil.
constexpr double kNil = 1e-12;

template <class Knot>
void sort_by_station(std::vector<Knot>& knots) {
  // Stability matters when two knots share a station: they keep the caller's order, so a step can
  // be written as two knots at one place. The comparison is a valid ordering only for finite
  // stations, since NaN would break it, so callers check finiteness first.
  std::stable_sort(knots.begin(), knots.end(), [](const Knot& a, const Knot& b) {
    KORVANE_ASSERT(std::isfinite(a.station) && std::isfinite(b.station),
                   "stations were checked to be finite");
    return a.station < b.station;
  });
}

MapEditError not_finite() { return MapEditError::from(GeometryError::non_finite_coordinate()); }

}  // namespace

Result<WidthProfile, MapEditError> width_profile_from_knots(std::vector<WidthKnot> knots,
                                                            std::string_view taper) {
  // Each made width is discarded, as only the check is wanted. Running it before the taper is
  // parsed means a bad width is reported even when the taper word is wrong too.
  for (const WidthKnot& knot : knots) {
    KORVANE_TRY(PositiveWidth::make(knot.width));
  }
  const auto matched = kTapers.parse(taper);
  if (!matched) {
    return support::fail(MapEditError::message_text(kTapers.refusal(taper)).about("taper"));
  }
  KORVANE_TRY_ASSIGN(auto made, WidthProfile::make(std::move(knots), *matched));
  KORVANE_ASSERT(!made.knots.empty(), "a width profile keeps at least one knot");
  return made;
}

Result<LaneHeight, MapEditError> lane_height_from_knots(std::vector<HeightKnot> knots) {
  // Starts true, so an empty list falls through to the empty height.
  bool on_surface = true;
  for (const HeightKnot& knot : knots) {
    if (!std::isfinite(knot.station) || !std::isfinite(knot.inner) ||
        !std::isfinite(knot.outer)) {
      return support::fail(not_finite());
    }
    // One raised edge keeps the whole list: with inner heights 0, 0.15 and 0, all three knots
    // stay, because the flat ones mark where the rise begins and ends.
    on_surface = on_surface && std::fabs(knot.inner) < kNil && std::fabs(knot.outer) < kNil;
  }
  if (on_surface) return LaneHeight{};
  sort_by_station(knots);
  return LaneHeight{std::move(knots)};
}

Result<Poly3Profile, MapEditError> banking_from_knots(std::vector<BankingKnot> knots) {
  for (const BankingKnot& knot : knots) {
    if (!std::isfinite(knot.station) || !std::isfinite(knot.angle)) {
      return support::fail(not_finite());
    }
  }
  sort_by_station(knots);
  std::vector<Poly3Piece> pieces;
  pieces.reserve(knots.size());
  for (std::size_t i = 0; i < knots.size(); ++i) {
    Poly3Piece piece{knots[i].station, knots[i].angle, 0, 0, 0};
    if (i + 1 < knots.size()) {
      // Knots (0, 0) and (50, 0.1) give the first piece a slope of 0.1 / 50 = 0.002, and the last
      // piece stays flat. A step of 1e-12 or less leaves the slope 0, which avoids dividing by
      // zero where two knots share a station.
      const double ds = knots[i + 1].station - knots[i].station;
      if (ds > kNil) piece.b = (knots[i + 1].angle - knots[i].angle) / ds;
    }
    pieces.push_back(piece);
  }
  // No pieces give the single zero piece; a slope that overflowed is refused here.
  KORVANE_TRY_ASSIGN(auto made, Poly3Profile::make(std::move(pieces)));
  return made;
}

Result<void, MapEditError> check_cross_sections(const std::vector<SectionSpec>& sections) {
  for (const SectionSpec& section : sections) {
    if (section.lanes.empty()) {
      return support::fail(MapEditError::message_text(
          format("the cross-section at station {} has no lanes", section.station)));
    }
  }
  return {};
}

Result<PavementProfile, MapEditError> pavement_from_entries(
    const std::vector<PavementEntry>& entries) {
  // Words are parsed in a pass of their own, so an unknown surface in the last entry is reported
  // ahead of a bad station in the first.
  std::vector<Pavement> surfaces;
  surfaces.reserve(entries.size());
  for (const PavementEntry& entry : entries) {
    const auto surface = kSurfaces.parse(entry.surface);
    if (!surface) return support::fail(MapEditError::message_text(kSurfaces.refusal(entry.surface)));
    surfaces.push_back(*surface);
  }
  PavementProfile profile;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const double station = entries[i].station;
    if (!std::isfinite(station)) {
      return support::fail(
          MapEditError::message_text(format("a pavement starts at station {}", station)));
    }
    if (!profile.spans.empty()) {
      const auto& [last_station, last_surface] = profile.spans.back();
      // The comparison is with the last span kept, not the last entry read. With surface A at 0, A
      // at 50 and B at 30, the entry at 50 is dropped and 30 passes because it is above 0.
      if (!(station > last_station)) {
        return support::fail(MapEditError::message_text(format(
            "pavement stations must ascend, and {} follows {}", station, last_station)));
      }
      if (surfaces[i] == last_surface) continue;
    }
    profile.spans.emplace_back(station, surfaces[i]);
  }
  return profile;
}

}  // namespace korvane::core
