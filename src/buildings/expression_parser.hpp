// Parsing one expression of the rule language into postfix code.
#pragma once

#include <span>
#include <string>

#include "buildings/expression.hpp"
#include "buildings/token_cursor.hpp"

namespace korvane::buildings {

inline constexpr int kMaxExpressionNesting = 64;

// Reads the longest expression at the cursor. Names that are among `parameters` read the
// rule's arguments; other names are looked up when the expression runs.
support::Result<Expression, GrammarError> parse_expression(TokenCursor& cursor,
                                                           std::span<const std::string> parameters);

}  // namespace korvane::buildings
