/*
 * Fills a count into a sentence template in one pass from left to right, where each opening brace
 * decides what is put in and scanning resumes after it.
 */
#include "support/counts.hpp"

#include "support/number.hpp"

namespace korvane::support {

namespace {

constexpr std::string_view kCountMarker = "{n}";
constexpr std::string_view kBrace = "{{";

// The length of the "{one|many}" at the start of `text`, or 0 when it does not start with one.
std::size_t choice_length(std::string_view text) {
  if (text.empty() || text.front() != '{') return 0;
  // Stopping at any brace or bar makes a nested brace, a missing bar or a second bar, as in
  // "{a|b|c}", give 0.
  const std::size_t bar = text.find_first_of("{}|", 1);
  if (bar == std::string_view::npos || text[bar] != '|') return 0;
  const std::size_t close = text.find_first_of("{}|", bar + 1);
  if (close == std::string_view::npos || text[close] != '}') return 0;
  return close + 1;
}

}  // namespace

std::string with_count(std::string_view text, std::uint64_t count) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', from)) {
    out.append(text.substr(from, at - from));
    const std::string_view rest = text.substr(at);
    // Tested first, so that "{{n}" gives "{n}" and not a brace followed by the count.
    if (rest.starts_with(kBrace)) {
      out += '{';
      from = at + kBrace.size();
    } else if (rest.starts_with(kCountMarker)) {
      append_uint(out, count);
      from = at + kCountMarker.size();
    } else if (const std::size_t length = choice_length(rest); length > 0) {
      const std::size_t bar = rest.find('|');
      // For "{lane|lanes}" bar is 5 and length 12, so the forms take 4 and 5 characters.
      out += of_count(count, rest.substr(1, bar - 1), rest.substr(bar + 1, length - bar - 2));
      from = at + length;
    } else {
      out += '{';
      from = at + 1;
    }
  }
  out.append(text.substr(from));
  return out;
}

std::string verbatim(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Doubling the opening brace is enough, since with_count starts every substitution at one.
    if (c == '{') out += '{';
    out += c;
  }
  return out;
}

}  // namespace korvane::support
