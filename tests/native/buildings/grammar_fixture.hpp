// Grammars for the rule-language tests: one statement per text, parsed and added in order,
// and a derivation from a box of given extents at the origin.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "buildings/derivation.hpp"
#include "buildings/grammar.hpp"
#include "buildings/statement_parser.hpp"

namespace korvane::buildings {

inline void PrintTo(const Vec3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

}  // namespace korvane::buildings

namespace korvane::buildings::testing {

inline Grammar grammar_of(std::initializer_list<std::string_view> statements,
                          std::uint64_t seed = 0) {
  Grammar g;
  g.seed = seed;
  for (std::string_view text : statements) {
    auto parsed = parse_statement(text);
    EXPECT_TRUE(parsed.ok()) << text << ": " << (parsed ? "" : parsed.error().message());
    if (!parsed) continue;
    auto added = add_statement(g, std::move(parsed).value());
    EXPECT_TRUE(added.ok()) << text;
  }
  return g;
}

inline Scope box(double x, double y, double z) { return Scope{{}, {}, {x, y, z}}; }

inline support::Result<std::vector<TerminalShape>, GrammarError> derive_box(const Grammar& g,
                                                                            double x, double y,
                                                                            double z) {
  return derive(g, "Lot", box(x, y, z));
}

// The message of a statement that must not parse.
inline std::string parse_failure(std::string_view text) {
  auto parsed = parse_statement(text);
  return parsed ? std::string("(parsed)") : parsed.error().message();
}

// The message of a derivation that must fail.
inline std::string derive_failure(const Grammar& g, double x, double y, double z) {
  auto shapes = derive_box(g, x, y, z);
  return shapes ? std::string("(derived)") : shapes.error().message();
}

}  // namespace korvane::buildings::testing
