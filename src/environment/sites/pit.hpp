// Open pits: an elliptical floor and benches stepped up from it to a rim at the height of the
// pit's centre. The check of a pit, its rings and what it contributes to the land.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/records/site_output.hpp"
#include "environment/records/site_part_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Horizontal run of one face.
double pit_face_run(const PitSpec& pit);
// Depth from the rim to the floor: benches × bench height.
double pit_depth(const PitSpec& pit);
double pit_floor_height(const PitSpec& pit);
// Horizontal distance from the floor edge out to the rim crest (no step above the top face).
double pit_rim_offset(const PitSpec& pit);

// The pit's own checks, in order: floor_length, floor_width, bench_height, bench_width positive
// and finite; at least one bench; a face angle in [10, 89) degrees; a finite centre and
// heading. Then whether its rings fit the point limits at `spacing` (positive and finite).
support::Result<void, EnvironmentError> check_pit(const PitSpec& pit, double spacing);

// The pit-local point at parameter angle t on the curve parallel to the floor ellipse (half
// axes a along x, b along y) at horizontal offset d, outwards for positive d.
core::PlanPoint offset_ellipse_point(double a, double b, double t, double d);

// The ring on that parallel curve: max(⌈perimeter / spacing⌉, 12) vertices evenly spaced in
// the parameter angle, vertex 0 on the local +x axis, anticlockwise. The caller keeps the
// count within kMostLinePoints.
std::vector<core::PlanPoint> pit_ring(double a, double b, double d, double spacing);
// The vertex count of that ring, before the limit (a double: it may be huge).
double pit_ring_vertex_count(double a, double b, double d, double spacing);

// `pit_ring` turned by the heading and moved to the centre, every point at height z.
std::vector<core::Point3> pit_rim(const PitSpec& pit, double d, double z, double spacing);

// The rim crest a caller draws roads to: "spacing must be positive" unless it is positive
// and finite, and a refusal of a ring of more than kMostLinePoints points.
support::Result<std::vector<core::Point3>, EnvironmentError> pit_rim_crest(const PitSpec& pit,
                                                                           double spacing);

// The pit's contribution to the land: a toe and a crest line per bench ("{id}/bench/{i}/toe",
// "{id}/bench/{i}/crest", closed), the floor as a fill area at the floor height, the rim as a
// hole and as height points. The pit has passed `check_pit` at this spacing.
SiteOutput pit_benches(const PitSpec& pit, std::string_view identifier, double spacing);

}  // namespace korvane::environment
