// Parsing one statement of the rule language: a rule, an `attr` or `const` declaration,
// or a `style` block. Syntax errors name the line and column where the text stopped
// making sense; the statement-level refusals are whole sentences without a place.
#pragma once

#include <string_view>

#include "buildings/grammar_error.hpp"
#include "buildings/lexer.hpp"
#include "buildings/statement.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

inline constexpr std::size_t kMaxRuleParameters = 16;

support::Result<Statement, GrammarError> parse_statement(std::string_view text,
                                                         LineNumbers lines = {});

}  // namespace korvane::buildings
