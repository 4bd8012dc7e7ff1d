// Recognising a roof from the faces that rest on a part's top.
#pragma once

#include <span>

#include "buildings/derived_building.hpp"
#include "buildings/shape_points.hpp"

namespace korvane::buildings {

// The roof direction reduced to [0, π); within 1e-12 of 0 or π it is 0.
double reduce_roof_direction(double angle);

// Gives the part the roof its faces (at least one, each rising above its top) make:
// pyramidal when their apex is a point; skillion, gabled or hipped when the apex points lie
// along a ridge; otherwise the roof stays flat and the top rises to the apex.
void fit_roof(DerivedPart& part, std::span<const ShapePoints* const> faces);

}  // namespace korvane::buildings
