// A grammar: the rules, attributes, constants and styles that statements add, and the
// settings a derivation runs under.
#pragma once

#include <cstdint>

#include "buildings/expression.hpp"
#include "buildings/grammar_error.hpp"
#include "buildings/statement.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

inline constexpr std::uint32_t kDepthLimit = 64;
inline constexpr std::uint64_t kShapeBudget = 100000;

struct Grammar {
  TextMap<Rule> rules;
  // Attributes and constants share one namespace: a later declaration replaces an earlier
  // one of the same name, whichever word declared it.
  TextMap<double> values;
  TextMap<Style> styles;
  std::uint32_t depth_limit = kDepthLimit;
  std::uint64_t shape_budget = kShapeBudget;
  std::uint64_t seed = 0;
};

// Enters a parsed statement: a rule or style replaces one of the same name; a style that
// extends another copies its entries first, and that one must exist already.
support::Result<void, GrammarError> add_statement(Grammar& grammar, Statement statement);

}  // namespace korvane::buildings
