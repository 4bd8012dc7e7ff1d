/*
 * Turns token positions back into source text and words the syntax error at the current token.
 */
#include "buildings/token_cursor.hpp"

#include <algorithm>

#include "support/format.hpp"

namespace korvane::buildings {

std::string_view TokenCursor::slice(std::size_t first, std::size_t last) const {
  if (last <= first || first >= tokens_.size()) return {};
  const Token& a = tokens_[first];
  // A `last` past the end is clamped to the last token, so the slice stops there.
  const Token& b = tokens_[std::min(last, tokens_.size()) - 1];
  if (b.end <= a.begin) return {};
  return text_.substr(a.begin, b.end - a.begin);
}

GrammarError TokenCursor::expected(std::string_view what) const {
  return error_at(peek(),
                  support::format("expected {}, found {}", what, describe_token(text_, peek())));
}

}  // namespace korvane::buildings
