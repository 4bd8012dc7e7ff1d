// Cutting a rule text into statements: comments off, blank lines skipped, continuation
// lines joined to the statement they continue, each line's number kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::buildings {

struct RuleStatement {
  std::string text;                  // its lines without comments, joined by "\n"
  std::vector<std::uint32_t> lines;  // the source line (from 1) of each of them
};

// A line begins a statement when its first word is `attr`, `const` or `style`, or when the
// text before its first "-->" (cut at "(") is an identifier; any other non-blank line
// continues the statement before it. "#" and "//" start a comment outside double quotes.
std::vector<RuleStatement> rule_statements(std::string_view text);

}  // namespace korvane::buildings
