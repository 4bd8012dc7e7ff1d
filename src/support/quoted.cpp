/*
 * Puts a text between double quotes, appending the runs and escapes from escape_text straight to
 * the output, whose earlier contents stay.
 */
#include "support/quoted.hpp"

#include "support/text_escape.hpp"

namespace korvane::support {

void append_quoted_literal(std::string& out, std::string_view text) {
  out += '"';
  escape_text(text, [&out](std::string_view piece) { out += piece; });
  out += '"';
}

std::string quoted_literal(std::string_view text) {
  std::string out;
  append_quoted_literal(out, text);
  return out;
}

}  // namespace korvane::support
