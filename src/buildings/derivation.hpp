// Running a grammar: a breadth-first derivation from a start shape to finished shapes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "buildings/grammar.hpp"
#include "buildings/grammar_error.hpp"
#include "buildings/shape.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

// However the queue and the finished shapes are kept within the budget, a derivation that
// has made this many shapes stops: no lot needs a fraction of it.
inline constexpr std::uint64_t kMaxShapesMade = 1000000;

// Derives from a box with `scope`, labelled `start_rule`, with the grammar's seed. The
// finished shapes come in the order they were made.
support::Result<std::vector<TerminalShape>, GrammarError> derive(const Grammar& grammar,
                                                                 std::string_view start_rule,
                                                                 const Scope& scope);

}  // namespace korvane::buildings
