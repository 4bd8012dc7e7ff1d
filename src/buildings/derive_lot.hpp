// Deriving one lot: the rules run from the lot's scope, and what they finish becomes
// buildings of stacked masses with recognised roofs.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "buildings/compile_rules.hpp"
#include "buildings/grammar_error.hpp"
#include "buildings/derived_building.hpp"
#include "buildings/lots.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

// Sets the grammar's seed to `seed` and derives from the lot's scope. Masses at most 0.5 m
// above the lot's origin start buildings in the order they were made; higher ones join the
// building with the smallest ground ring under their centroid, or are dropped. Faces within
// 0.5 m of a part's top make its roof. A lot whose origin, width, depth or heading (the
// angle of u) is not finite, or whose width or depth is negative, fails with the non-finite
// error; a failing derivation fails with its own.
support::Result<std::vector<DerivedBuilding>, GrammarError> derive_lot(CompiledRules& rules,
                                                                       const BuildingLot& lot,
                                                                       std::string_view start_rule,
                                                                       std::uint64_t seed);

}  // namespace korvane::buildings
