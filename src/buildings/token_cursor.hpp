// A position in the tokens of one statement, with the helpers the parsers share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "buildings/lexer.hpp"

namespace korvane::buildings {

class TokenCursor {
 public:
  TokenCursor(std::string_view text, std::vector<Token> tokens)
      : text_(text), tokens_(std::move(tokens)) {}

  // The token k places ahead; the End token past the last.
  const Token& peek(std::size_t k = 0) const {
    const std::size_t i = pos_ + k;
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
  }
  const Token& next() {
    const Token& t = peek();
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }
  bool at(TokenKind kind, std::size_t k = 0) const { return peek(k).kind == kind; }
  bool at_word(std::string_view word, std::size_t k = 0) const {
    return at(TokenKind::Identifier, k) && text_of(peek(k)) == word;
  }
  std::size_t index() const { return pos_; }

  std::string_view text() const { return text_; }
  std::string_view text_of(const Token& t) const { return text_.substr(t.begin, t.end - t.begin); }
  // The source text from token `first` up to (not including) token `last`, trimmed.
  std::string_view slice(std::size_t first, std::size_t last) const;

  // "expected {what}, found {token} (line, column)" at the current token.
  GrammarError expected(std::string_view what) const;
  // Takes a token of the kind if it is the current one.
  bool take(TokenKind kind) {
    if (!at(kind)) return false;
    next();
    return true;
  }

 private:
  std::string_view text_;
  std::vector<Token> tokens_;  // ends with End
  std::size_t pos_ = 0;
};

}  // namespace korvane::buildings
