/*
 * Walks the text line by line, strips each comment and either opens a statement or appends to the
 * last one. The decision looks at one line alone, with no knowledge of brackets left open above
 * it.
 */
#include "buildings/rule_statements.hpp"

#include "support/unicode_identifier.hpp"
#include "support/utf8.hpp"

namespace korvane::buildings {

namespace {

// The line up to its comment.
std::string_view without_comment(std::string_view line) {
  // Quotes are tracked within one line only. In I("a//b") // x the first slashes are kept and the
  // text is cut at the second pair; a lone slash stays, as division.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == '#' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/'))) {
      return line.substr(0, i);
    }
  }
  return line;
}

// The text up to its first White_Space character.
std::string_view first_word(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    // decode_utf8 moves next past the character, and pos follows only if it was not white space,
    // so the cut never splits a multi-byte character.
    if (support::is_white_space(support::decode_utf8(text, next))) break;
    pos = next;
  }
  return text.substr(0, pos);
}

bool begins_statement(std::string_view line) {
  const std::string_view word = first_word(support::trim_white_space(line));
  if (word == "attr" || word == "const" || word == "style") return true;
  const std::size_t arrow = line.find("-->");
  if (arrow == std::string_view::npos) return false;
  std::string_view head = support::trim_white_space(line.substr(0, arrow));
  const std::size_t paren = head.find('(');
  // Wall(h) --> ... is judged by Wall. A line such as | 30% Terrace has no arrow and continues the
  // rule above it.
  if (paren != std::string_view::npos) head = support::trim_white_space(head.substr(0, paren));
  return support::is_identifier(head);
}

}  // namespace

std::vector<RuleStatement> rule_statements(std::string_view text) {
  std::vector<RuleStatement> out;
  std::size_t begin = 0;
  std::uint32_t number = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    // Fixed before a carriage return is dropped from end, so the next line still starts after the
    // newline.
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) {
      end = text.size();
    } else if (end > begin && text[end - 1] == '\r') {
      --end;
    }
    // Counted before blank lines are skipped, so numbers match the source.
    ++number;
    const std::string_view line = without_comment(text.substr(begin, end - begin));
    begin = next;
    if (support::trim_white_space(line).empty()) continue;
    // The first non-blank line opens a statement whatever it looks like, which guarantees that
    // out.back() exists below.
    if (out.empty() || begins_statement(line)) {
      out.push_back(RuleStatement{std::string(line), {number}});
    } else {
      RuleStatement& statement = out.back();
      statement.text += '\n';
      statement.text += line;
      // One number for each line joined into text, so the two stay in step.
      statement.lines.push_back(number);
    }
  }
  return out;
}

}  // namespace korvane::buildings
