// Compiling a rule text into the grammar every lot derives with and the six attributes
// that lay the lots out.
#pragma once

#include <string_view>

#include "buildings/building_rules_error.hpp"
#include "buildings/grammar.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

// In metres.
struct LotAttributes {
  double setback = 4.0;            // Setback: finite, at least 0
  double lot_width = 14.0;         // LotWidth: finite, at least 1
  double lot_depth = 16.0;         // LotDepth: finite, at least 1
  double lot_gap = 3.0;            // LotGap: finite, at least 0
  double corner_clearance = 10.0;  // CornerClearance: finite, at least 0
  double floor_height = 3.2;       // FloorHeight: finite, greater than 0

  friend bool operator==(const LotAttributes&, const LotAttributes&) = default;
};

struct CompiledRules {
  Grammar grammar;  // seed 0: each lot's derivation sets its own
  LotAttributes lots;
};

// Parses and adds every statement in text order (later rules and declarations replace
// earlier ones), requires a `Lot` rule, and reads the lot attributes from the `attr`
// declarations: a value that fails its test falls back to the default. The six values
// are written back into the grammar, so rules see what the lots are laid out with.
support::Result<CompiledRules, BuildingRulesError> compile_building_rules(std::string_view text);

}  // namespace korvane::buildings
