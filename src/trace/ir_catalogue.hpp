// The IR catalogue of a built map: one entry per element, in the map's order for its kind,
// one per rule in rule order (named "rule/{position}"), and the geometry digest last.
#pragma once

#include "core/map/map.hpp"
#include "trace/ir_document.hpp"

namespace korvane::trace {

// Owns every text it holds; the map is not changed. Does not fail.
IrCatalogue build_ir_catalogue(const core::Map& map);

// "{road}@{from}-{to}" with both stations to exactly three decimals, rounded from the exact
// binary value with ties to even ("road/2@12.500-40.000"); a land cover by its identifier.
std::string under_text(const core::GradeSeparationUnder& under);

}  // namespace korvane::trace
