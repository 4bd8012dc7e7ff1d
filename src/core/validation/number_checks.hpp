// Validation that the built map holds only numbers a map holds (core/errors/map_range.hpp):
// every number that places or shapes an element (its curves' points, headings and curvatures,
// its profiles' stations and values, its outlines and surfaces) finite and within the range.
// (The heights of lights, barriers and buildings are their own checks'.) One issue per element, naming it and the first such number met, so that no export is
// handed a number it would write as NaN or inf.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

void check_map_numbers(const Map& map, std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
