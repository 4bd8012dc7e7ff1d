// A road as a caller states it: every argument checked, in a fixed order, into the road the
// description will keep and the places it is to be tied to.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/description/map_edit_error.hpp"
#include "core/description/profile_knots.hpp"
#include "core/description/road_desc.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct RoadRequest {
  RoadSpec road;                     // named as given, or unnamed
  std::optional<std::string> site;      // the site it belongs to, by the caller's name
  std::optional<std::string> corridor;  // the corridor it belongs to, by the caller's name
  bool auto_structures = false;         // its bridges and tunnels chosen by the build

  friend bool operator==(const RoadRequest&, const RoadRequest&) = default;
};

// In this order, the first failure refused: `structures` ("auto", exactly, and not with a
// corridor); every number of the points, the speed limit, the superelevation, the later
// cross-sections' stations and the pavement's within what a map holds (argument_numbers.hpp);
// the reference line (exactly one of start with end, points, or the pieces of
// an alignment); the road type word; the speed limit (km/h, positive and finite in m/s);
// the later cross-sections; the superelevation; the pavement; the form-of-way word. The
// first cross-section is `lanes` at station 0. A refusal of a number is about its argument
// (MapEditError::argument).
EditResult<RoadRequest> road_request(
    std::vector<LaneSpec> lanes, const std::optional<Point3>& start,
    const std::optional<Point3>& end, const std::optional<std::vector<Point3>>& points,
    const std::optional<std::vector<Curve>>& alignment, std::optional<std::string> name,
    std::string_view type, std::optional<double> speed_limit_kph,
    std::optional<std::vector<BankingKnot>> superelevation,
    std::optional<std::vector<SectionSpec>> cross_sections,
    const std::optional<std::vector<PavementEntry>>& pavement, std::optional<std::string> site,
    const std::optional<std::string>& form, std::optional<std::string> corridor,
    const std::optional<std::string>& structures);

// The later cross-sections lie on the road, in order: each station finite, at least 0 and
// short of the length of the reference line as described, and after the station before it
// (the first cross-section's 0 included). The refusals begin with the road's identifier.
EditResult<void> check_section_stations(const RoadSpec& road, const RoadId& id);

}  // namespace korvane::core
