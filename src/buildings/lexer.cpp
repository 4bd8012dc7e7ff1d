/*
 * Turns the text of one statement into tokens, or into a parse error at the first place that
 * cannot be read. `tokenize` runs a fresh `Lexer`, which alternates between skipping white space
 * and reading one token until the text ends. Text is consumed through `advance`, which keeps byte
 * position, line and column in step. Tokens carry byte offsets instead of text, so
 * `describe_token` needs the same text that was tokenized. The message helpers at the end are
 * shared by the lexer and by others that hold a token.
 */
#include "buildings/lexer.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "support/format.hpp"
#include "support/text_escape.hpp"
#include "support/unicode_identifier.hpp"
#include "support/utf8.hpp"

namespace korvane::buildings {

namespace {

using support::format;

// Longest token text a message repeats, in code points.
constexpr std::size_t kShownTokenLength = 40;

// The text with the escapes of a quoted literal for characters that do not print, but
// without the quotes and with double quotes and backslashes as they are.
std::string escaped(std::string_view text) {
  std::string out;
  support::escape_text(text, [&](std::string_view piece) {
    // Dropping the first character turns an escaped quote or backslash back into the plain one;
    // other escapes pass unchanged.
    if (piece == "\\\"" || piece == "\\\\") piece.remove_prefix(1);
    out += piece;
  });
  return out;
}

// Single use: `run` starts at byte 0 and leaves the position at the end. The text is held as a
// view and must outlive the lexer.
class Lexer {
 public:
  Lexer(std::string_view text, LineNumbers lines) : text_(text), lines_(lines) {}

  support::Result<std::vector<Token>, GrammarError> run() {
    // Offsets and columns are stored in 32 bits; half that range leaves room for a column one past
    // the last byte.
    if (text_.size() > std::numeric_limits<std::uint32_t>::max() / 2) {
      return support::fail(GrammarError::parse("the statement is too long"));
    }
    std::vector<Token> tokens;
    while (true) {
      // Skipping comes before the end test, so trailing space or comments yield no token and
      // `next_token` has at least one byte to read.
      auto skipped = skip_space();
      if (!skipped) return support::fail(std::move(skipped).error());
      if (pos_ >= text_.size()) break;
      auto token = next_token();
      if (!token) return support::fail(std::move(token).error());
      tokens.push_back(token.value());
    }
    Token end;
    end.kind = TokenKind::End;
    if (tokens.empty()) {
      end.line = lines_.of(0);
      end.column = 1;
    } else {
      // Just after the last token.
      end = tokens.back();
      end.kind = TokenKind::End;
      end.begin = end.end;
      end.column = last_end_column_;
      end.line = last_end_line_;
    }
    tokens.push_back(end);
    return tokens;
  }

 private:
  // Past the end this gives '\0', so lookahead needs no bounds check. A NUL byte in the text looks
  // the same, which is why loops ask `at_end` as well.
  char peek(std::size_t k = 0) const { return pos_ + k < text_.size() ? text_[pos_ + k] : '\0'; }
  bool at_end(std::size_t k = 0) const { return pos_ + k >= text_.size(); }

  // Advances over one code point, keeping line and column.
  char32_t advance() {
    // The decoder moves `pos_` past the code point, so a two-byte letter adds 1 to the column. A
    // tab or carriage return also counts as one column.
    const char32_t c = support::decode_utf8(text_, pos_);
    if (c == U'\n') {
      ++line_index_;
      column_ = 1;
    } else {
      ++column_;
    }
    return c;
  }

  // Records the place without consuming anything, so it must run before the token's first
  // `advance`.
  Token start(TokenKind kind) const {
    Token t;
    t.kind = kind;
    t.begin = static_cast<std::uint32_t>(pos_);
    t.line = lines_.of(line_index_);
    t.column = static_cast<std::uint32_t>(column_);
    return t;
  }

  // Also remembers where the token stopped, for the End token. Comments never pass through here,
  // so they do not shift that place.
  Token finish(Token t) {
    t.end = static_cast<std::uint32_t>(pos_);
    last_end_line_ = lines_.of(line_index_);
    last_end_column_ = static_cast<std::uint32_t>(column_);
    return t;
  }

  support::Result<void, GrammarError> skip_space() {
    while (!at_end()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        advance();
      } else if (c == '/' && peek(1) == '*') {
        // Serves as a place holder only: an unterminated comment is reported where it opens, not
        // at the end of the text.
        const Token opening = start(TokenKind::Slash);
        advance();
        advance();
        while (true) {
          if (at_end()) return support::fail(error_at(opening, "unterminated comment"));
          if (peek() == '*' && peek(1) == '/') {
            advance();
            advance();
            break;
          }
          advance();
        }
      } else {
        break;
      }
    }
    return {};
  }

  support::Result<Token, GrammarError> next_token() {
    const char c = peek();
    // Signs and leading dots are not part of a number: "-5" gives Minus and Number, ".5" gives Dot
    // and Number.
    if (c >= '0' && c <= '9') return number();
    if (c == '"') return string();
    if (static_cast<unsigned char>(c) >= 0x80 || c == '_' || (c >= 'a' && c <= 'z') ||
        (c >= 'A' && c <= 'Z')) {
      std::size_t probe = pos_;
      const char32_t cp = support::decode_utf8(text_, probe);
      // A real U+FFFD takes three bytes in UTF-8; the replacement character with any other length
      // therefore stands for malformed input.
      const bool malformed = cp == 0xFFFD && probe - pos_ != 3;
      if (!malformed && support::is_identifier_start(cp)) return identifier();
      return support::fail(unexpected());
    }
    const auto one = [&](TokenKind kind) {
      Token t = start(kind);
      advance();
      return finish(t);
    };
    // The caller has already checked both characters with `peek`.
    const auto two = [&](TokenKind kind) {
      Token t = start(kind);
      advance();
      advance();
      return finish(t);
    };
    switch (c) {
      case '(':
        return one(TokenKind::LParen);
      case ')':
        return one(TokenKind::RParen);
      case '{':
        return one(TokenKind::LBrace);
      case '}':
        return one(TokenKind::RBrace);
      case ',':
        return one(TokenKind::Comma);
      case ':':
        return one(TokenKind::Colon);
      case ';':
        return one(TokenKind::Semicolon);
      case '%':
        return one(TokenKind::Percent);
      case '\'':
        return one(TokenKind::Apostrophe);
      case '~':
        return one(TokenKind::Tilde);
      case '*':
        return one(TokenKind::Star);
      case '/':
        return one(TokenKind::Slash);
      case '+':
        return one(TokenKind::Plus);
      case '.':
        return one(TokenKind::Dot);
      case '|':
        return peek(1) == '|' ? two(TokenKind::OrOr) : one(TokenKind::Pipe);
      case '&':
        if (peek(1) == '&') return two(TokenKind::AndAnd);
        return support::fail(unexpected());
      case '!':
        return peek(1) == '=' ? two(TokenKind::NotEqual) : one(TokenKind::Bang);
      case '<':
        return peek(1) == '=' ? two(TokenKind::LessEqual) : one(TokenKind::Less);
      case '>':
        return peek(1) == '=' ? two(TokenKind::GreaterEqual) : one(TokenKind::Greater);
      case '=':
        return peek(1) == '=' ? two(TokenKind::EqualEqual) : one(TokenKind::Assign);
      case '-': {
        // The arrow is tried before the minus, or "-->" would split into three tokens.
        if (peek(1) == '-' && peek(2) == '>') {
          Token t = start(TokenKind::Arrow);
          advance();
          advance();
          advance();
          return finish(t);
        }
        Token t = one(TokenKind::Minus);
        // `one` has already consumed the minus, so `peek` sees the character after it. In "--5"
        // the first minus is marked and the second is not.
        t.arrow_like = peek() == '-' || peek() == '>';
        return t;
      }
      default:
        return support::fail(unexpected());
    }
  }

  support::Result<Token, GrammarError> number() {
    Token t = start(TokenKind::Number);
    while (peek() >= '0' && peek() <= '9') advance();
    // The dot is taken only when a digit follows: "1.5" is one token, while "3." is Number and
    // then Dot.
    if (peek() == '.' && peek(1) >= '0' && peek(1) <= '9') {
      advance();
      while (peek() >= '0' && peek() <= '9') advance();
    }
    // The end must be set first: the conversion and the error text both read the token's byte
    // range.
    t = finish(t);
    const char* first = text_.data() + t.begin;
    const char* last = text_.data() + t.end;
    const auto [ptr, ec] = std::from_chars(first, last, t.number, std::chars_format::fixed);
    // Digits too large for a double, such as 1 followed by 400 zeros, end here instead of becoming
    // infinity.
    if (ec != std::errc() || ptr != last || !std::isfinite(t.number)) {
      return support::fail(
          error_at(t, format("number {} is out of range", describe_token(text_, t))));
    }
    return t;
  }

  // A quoted word: on one line, valid UTF-8, no control characters.
  support::Result<Token, GrammarError> string() {
    // The token's range includes both quotes. There are no escapes: a backslash is an ordinary
    // character and the next quote closes the string.
    Token t = start(TokenKind::String);
    advance();
    while (!at_end() && peek() != '"' && peek() != '\n') {
      const unsigned char byte = static_cast<unsigned char>(peek());
      std::size_t probe = pos_;
      const char32_t cp = support::decode_utf8(text_, probe);
      // Tabs and carriage returns are refused here; a newline has already ended the loop and is
      // reported as an unterminated string.
      if (byte < 0x20 || byte == 0x7F || (cp == 0xFFFD && probe - pos_ != 3)) {
        return support::fail(unexpected());
      }
      advance();
    }
    // One test covers a newline and the end of the text, where `peek` gives '\0'. The error points
    // at the opening quote.
    if (peek() != '"') return support::fail(error_at(t, "unterminated string"));
    advance();
    return finish(t);
  }

  Token identifier() {
    Token t = start(TokenKind::Identifier);
    while (!at_end()) {
      std::size_t probe = pos_;
      const char32_t cp = support::decode_utf8(text_, probe);
      const bool malformed = cp == 0xFFFD && probe - pos_ != 3;
      // Malformed bytes end the identifier without an error; the following `next_token` call
      // starts on them and reports them.
      if (malformed || !support::is_identifier_part(cp)) break;
      advance();
    }
    return finish(t);
  }

  GrammarError unexpected() {
    const Token t = start(TokenKind::End);
    std::size_t after = pos_;
    // Decodes on a copy of the position, so the message shows the whole character, not just its
    // first byte.
    support::decode_utf8(text_, after);
    return error_at(t,
                    format("unexpected character `{}`", escaped(text_.substr(pos_, after - pos_))));
  }

  std::string_view text_;
  LineNumbers lines_;
  std::size_t pos_ = 0;
  std::size_t line_index_ = 0;
  std::size_t column_ = 1;
  std::uint32_t last_end_line_ = 0;
  std::uint32_t last_end_column_ = 1;
};

}  // namespace

std::uint32_t LineNumbers::of(std::size_t k) const {
  // With lines {3, 7}, k = 1 gives 7 and k = 2 gives 7 + (2 - 2 + 1) = 8. With no lines, k = 0
  // gives 1.
  if (k < lines.size()) return lines[k];
  if (lines.empty()) return static_cast<std::uint32_t>(k + 1);
  return static_cast<std::uint32_t>(lines.back() + (k - lines.size() + 1));
}

support::Result<std::vector<Token>, GrammarError> tokenize(std::string_view text,
                                                           LineNumbers lines) {
  return Lexer(text, lines).run();
}

std::string position_suffix(const Token& token) {
  return format(" (line {}, column {})", token.line, token.column);
}

std::string describe_token(std::string_view text, const Token& token) {
  if (token.kind == TokenKind::End) return "the end of the statement";
  std::string_view shown = text.substr(token.begin, token.end - token.begin);
  bool shortened = false;
  std::size_t pos = 0;
  // Counting whole code points keeps the cut from splitting a character, and cutting before
  // escaping keeps an escape whole. A name of 41 letters shows 40 and then "...".
  for (std::size_t n = 0; pos < shown.size() && n < kShownTokenLength; ++n) {
    support::decode_utf8(shown, pos);
  }
  if (pos < shown.size()) {
    shown = shown.substr(0, pos);
    shortened = true;
  }
  std::string out = "`";
  out += escaped(shown);
  out += shortened ? "...`" : "`";
  return out;
}

GrammarError error_at(const Token& token, std::string_view message) {
  // The place becomes part of the text because `GrammarError` has no field for it.
  std::string text(message);
  text += position_suffix(token);
  return GrammarError::parse(std::move(text));
}

}  // namespace korvane::buildings
