// A text as a quoted literal, for messages that quote the caller's word:
//
//   quoted_literal("walk\"ing")  -> "\"walk\\\"ing\""   (shown as "walk\"ing")
//
// Between double quotes, escaped by the rules of support/text_escape.hpp: a double quote or a
// backslash gets a backslash before it; tab, line feed, carriage return and NUL are \t, \n,
// \r, \0; any other character that does not print (controls, White_Space but the space,
// format, private-use, unassigned and default-ignorable characters, combining marks) is
// \u{hex}, lower-case hex without leading zeros. A byte that is not part of valid UTF-8 is
// written as \u{fffd}.
#pragma once

#include <string>
#include <string_view>

namespace korvane::support {

void append_quoted_literal(std::string& out, std::string_view text);
std::string quoted_literal(std::string_view text);

}  // namespace korvane::support
