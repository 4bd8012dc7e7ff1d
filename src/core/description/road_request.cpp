/*
 * Turns a caller's road arguments into a RoadRequest, stopping at the first refusal. Numbers are
 * range-checked first, then the reference line is made, and the default road built on it is
 * overwritten piece by piece with what the caller gave. The request is local until the end, so a
 * failure returns no half-filled road. Whether the later cross-sections fit the road's length is a
 * separate step, check_section_stations, which needs the finished road and its identifier.
 */
#include "core/description/road_request.hpp"

#include <cmath>
#include <utility>

#include "core/description/argument_numbers.hpp"
#include "core/description/read_word.hpp"
#include "core/description/speed_limit_arg.hpp"
#include "core/geometry/curve_from_points.hpp"
#include "core/keywords/keywords.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

MapEditError refusal(std::string text) { return MapEditError::message_text(text); }

// Exactly one of start with end, points, or an alignment's pieces.
EditResult<Curve> reference_line(const std::optional<Point3>& start,
                                 const std::optional<Point3>& end,
                                 const std::optional<std::vector<Point3>>& points,
                                 const std::optional<std::vector<Curve>>& alignment) {
  // Start and end count together as one way, so start with points makes 2 and is refused. A start
  // without an end still counts as 1, which is why the second test compares the two.
  const int ways = (start || end ? 1 : 0) + (points ? 1 : 0) + (alignment ? 1 : 0);
  if (ways != 1 || start.has_value() != end.has_value()) {
    return support::fail(refusal("pass exactly one of start= with end=, points=, or alignment="));
  }
  if (points) return about("points", polyline_through(*points));
  if (alignment) return about("alignment", Curve::composite(*alignment));
  // Both points are present by now. A failure is put down to start only when start itself is not
  // finite; one that arises between two finite points is reported about end.
  const bool start_finite = std::isfinite(start->x) && std::isfinite(start->y) &&
                            std::isfinite(start->z);
  return about(start_finite ? "end" : "start", straight_line(*start, *end));
}

// Every number of the road's arguments within what a map holds, argument by argument.
EditResult<void> road_numbers_in_range(
    const std::optional<Point3>& start, const std::optional<Point3>& end,
    const std::optional<std::vector<Point3>>& points, std::optional<double> speed_limit_kph,
    const std::optional<std::vector<BankingKnot>>& superelevation,
    const std::optional<std::vector<SectionSpec>>& cross_sections,
    const std::optional<std::vector<PavementEntry>>& pavement) {
  if (start) KORVANE_TRY(numbers_in_range("start", {start->x, start->y, start->z}));
  if (end) KORVANE_TRY(numbers_in_range("end", {end->x, end->y, end->z}));
  if (points) {
    for (const Point3& p : *points) KORVANE_TRY(numbers_in_range("points", {p.x, p.y, p.z}));
  }
  // An absent limit is checked as 0 here but stays unset in the road, since road_request converts
  // only a limit that was given.
  KORVANE_TRY(numbers_in_range("speed_limit_kph", {speed_limit_kph.value_or(0.0)}));
  if (superelevation) {
    for (const BankingKnot& knot : *superelevation) {
      KORVANE_TRY(numbers_in_range("superelevation", {knot.station, knot.angle}));
    }
  }
  if (cross_sections) {
    for (const SectionSpec& section : *cross_sections) {
      KORVANE_TRY(numbers_in_range("cross_sections", {section.station}));
    }
  }
  if (pavement) {
    for (const PavementEntry& entry : *pavement) {
      KORVANE_TRY(numbers_in_range("pavement", {entry.station}));
    }
  }
  return {};
}

}  // namespace

EditResult<RoadRequest> road_request(
    std::vector<LaneSpec> lanes, const std::optional<Point3>& start,
    const std::optional<Point3>& end, const std::optional<std::vector<Point3>>& points,
    const std::optional<std::vector<Curve>>& alignment, std::optional<std::string> name,
    std::string_view type, std::optional<double> speed_limit_kph,
    std::optional<std::vector<BankingKnot>> superelevation,
    std::optional<std::vector<SectionSpec>> cross_sections,
    const std::optional<std::vector<PavementEntry>>& pavement, std::optional<std::string> site,
    const std::optional<std::string>& form, std::optional<std::string> corridor,
    const std::optional<std::string>& structures) {
  // Leaving structures out is the only other choice besides "auto". A corridor on its own is
  // accepted; only the two together are refused.
  if (structures) {
    if (*structures != "auto") {
      const std::string word = support::quoted_literal(*structures);
      return support::fail(
          refusal(support::format("structures is auto, not {}", word)).about("structures"));
    }
    if (corridor) {
      return support::fail(refusal("a corridor's road has its structures chosen by its corridor"));
    }
  }
  // This has to come before the steps below, which move the cross-sections and the banking knots
  // out of their arguments.
  KORVANE_TRY(road_numbers_in_range(start, end, points, speed_limit_kph, superelevation,
                                    cross_sections, pavement));
  KORVANE_TRY_ASSIGN(Curve line, reference_line(start, end, points, alignment));
  RoadRequest request;
  // The lanes become cross-section 0 at station 0, which the later cross-sections are appended to
  // and measured against.
  request.road = road_cross_sections(std::move(line), std::move(lanes));
  RoadSpec& road = request.road;
  KORVANE_TRY_ASSIGN(road.road_type, read_word(kRoadTypes, type, "type_"));
  road.name = std::move(name);
  if (speed_limit_kph) {
    KORVANE_TRY_ASSIGN(road.speed_limit,
                       speed_limit_from_kph("speed_limit_kph", *speed_limit_kph));
  }
  if (cross_sections) {
    KORVANE_TRY(about("cross_sections", check_cross_sections(*cross_sections)));
    // Appended in the caller's order, without sorting; so far each is only known to have a lane.
    for (SectionSpec& section : *cross_sections) road.cross_sections.push_back(std::move(section));
  }
  if (superelevation) {
    KORVANE_TRY_ASSIGN(Poly3Profile banking,
                       about("superelevation", banking_from_knots(std::move(*superelevation))));
    // Replaces the default zero piece rather than adding to it. An empty knot list also ends as
    // one zero piece, so the list is never left empty.
    road.superelevation = std::move(banking.pieces);
  }
  if (pavement) {
    KORVANE_TRY_ASSIGN(road.pavement, about("pavement", pavement_from_entries(*pavement)));
  }
  if (form) {
    KORVANE_TRY_ASSIGN(road.form, read_word(kRoadForms, *form, "form"));
  }
  request.site = std::move(site);
  request.corridor = std::move(corridor);
  // Any word other than "auto" was refused at the top, so presence alone decides.
  request.auto_structures = structures.has_value();
  return request;
}

EditResult<void> check_section_stations(const RoadSpec& road, const RoadId& id) {
  const double length = Curve::length(road.reference_line);
  const auto& sections = road.cross_sections;
  // Every refusal here is of the caller's `cross_sections`.
  const auto refused = [](std::string text) {
    return support::fail(refusal(std::move(text)).about("cross_sections"));
  };
  // Starts at 1 because the first cross-section has none before it to compare with; a road with
  // only that one passes at once.
  for (std::size_t k = 1; k < sections.size(); ++k) {
    const double station = sections[k].station;
    // Tested first so that an infinite or NaN station gets its own sentence instead of being
    // called off the road.
    if (!std::isfinite(station)) {
      return refused(support::format("{}: a cross-section starts at station {}", id, station));
    }
    // The end is excluded: on a road 100 m long, 99.9 passes and 100 is refused, as a section
    // starting there would cover nothing.
    if (!(station >= 0 && station < length)) {
      return refused(support::format(
          "{}: a cross-section starts at station {}, off the road, which is {} m long", id,
          station, length));
    }
    const double before = sections[k - 1].station;
    // Equal stations are refused too. With the first section at 0, a second one at 0 passes the
    // range test above and is stopped here.
    if (!(station > before)) {
      return refused(support::format("{}: cross-section stations must ascend, and {} follows {}",
                                     id, station, before));
    }
  }
  return {};
}

}  // namespace korvane::core
