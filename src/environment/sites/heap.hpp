// Heaps of broken rock: a frustum of a cone standing on the country, a toe circle on the
// ground, sides at the angle of repose and a flat top.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/geometry/point.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/records/site_output.hpp"
#include "environment/records/site_part_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Radius of the flat top.
double heap_crest_radius(const HeapSpec& heap);

// In order: radius, height, repose in [5, 80) degrees, a toe wide enough for a flat top, a
// finite centre, a kind that is not blank; then whether the circles fit the point limits at
// `spacing` (positive and finite).
support::Result<void, EnvironmentError> check_heap(const HeapSpec& heap, double spacing);

// The circle of radius ρ round the heap's centre at height z: max(⌈2πρ / spacing⌉, 12)
// points, point 0 on the +x side, anticlockwise.
std::vector<core::Point3> heap_circle(const HeapSpec& heap, double radius, double z,
                                      double spacing);

// The toe and crest lines ("{id}/toe", "{id}/crest", closed), the flat top as a fill area, the
// toe circle as a hole and as height points. The heap has passed `check_heap` at this spacing.
SiteOutput heap_shape(const HeapSpec& heap, std::string_view identifier, double spacing);

}  // namespace korvane::environment
