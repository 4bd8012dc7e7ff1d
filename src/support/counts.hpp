// Counts in sentences, with the words that agree with them in number: the first form for a
// count of one, the second for any other (none included).
//
//   counted(1, "agent", "agents")                        -> "1 agent"
//   counted(3, "building is", "buildings are")           -> "3 buildings are"
//   with_count("{n} {road is|roads are} banked", 1)      -> "1 road is banked"
//   with_count("the `<speed>` of {n} {lane|lanes}", 40)  -> "the `<speed>` of 40 lanes"
//   with_count("{n} of type " + verbatim(word), 2)       -> "2 of type " and the word as it is
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/format.hpp"

namespace korvane::support {

// The form that agrees with the count, alone: of_count(1, "is", "are") -> "is".
template <std::integral I>
  requires(!std::same_as<I, bool>)
std::string_view of_count(I count, std::string_view one, std::string_view many) {
  return count == 1 ? one : many;
}

// The count in plain decimal, a space, and the form that agrees with it.
template <std::integral I>
  requires(!std::same_as<I, bool>)
std::string counted(I count, std::string_view one, std::string_view many) {
  return format("{} {}", count, of_count(count, one, many));
}

// A text whose count is put in last: every "{n}" becomes the count, every "{one|many}" (two
// forms without braces, split by the one "|") the form that agrees with it, and every "{{" one
// "{". Any other brace stays as it is.
std::string with_count(std::string_view text, std::uint64_t count);

// `text` (a file's own word, a name) as it is to stand in a text given to with_count: its
// braces are never read as a count or a choice.
//   with_count("{n} {lane|lanes} of type " + verbatim("{x|y}"), 2) -> "2 lanes of type {x|y}"
std::string verbatim(std::string_view text);

}  // namespace korvane::support
