// Tokens of one statement, each with its place: the line in the whole rule text and the
// column in code points from 1. White space and /* */ comments between tokens are skipped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "buildings/grammar_error.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

enum class TokenKind : std::uint8_t {
  Identifier,
  Number,
  String,  // between double quotes, on one line
  LParen,
  RParen,
  LBrace,
  RBrace,
  Comma,
  Colon,
  Semicolon,
  Pipe,
  Percent,
  Apostrophe,
  Tilde,
  Star,
  Slash,
  Plus,
  Minus,
  Bang,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  EqualEqual,
  NotEqual,
  AndAnd,
  OrOr,
  Assign,
  Dot,
  Arrow,  // -->
  End,    // after the last token
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::uint32_t begin = 0;  // bytes of the statement text
  std::uint32_t end = 0;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  double number = 0;
  // A "-" directly followed by "-" or ">": never a minus.
  bool arrow_like = false;
};

// Where a statement's lines come from: line k of the text (counting "\n" from 0) is source
// line `lines[k]`; past the end of `lines`, numbering goes on from the last one (from 1
// when there are none).
struct LineNumbers {
  std::span<const std::uint32_t> lines;
  std::uint32_t of(std::size_t k) const;
};

// Every token of the text and a closing End token, or the first lexical error.
support::Result<std::vector<Token>, GrammarError> tokenize(std::string_view text,
                                                           LineNumbers lines);

// " (line L, column C)", appended to a parse message about the token's place.
std::string position_suffix(const Token& token);
// How a message shows a token: `text` in backticks (long texts shortened, characters that
// do not print escaped), or "the end of the statement".
std::string describe_token(std::string_view text, const Token& token);
// A positioned parse error: "{message} (line L, column C)".
GrammarError error_at(const Token& token, std::string_view message);

}  // namespace korvane::buildings
