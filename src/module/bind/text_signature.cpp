/*
 * Supplies the docstring a member is published with, headed by its text signature. signed_doc is
 * the entry point: a docstring that already has a header is parsed, compared with the parameter
 * names and returned unchanged, while one without gets a generated header and is kept. The
 * default_text functions write the default values for generated headers.
 */
#include "module/bind/text_signature.hpp"

#include "module/bind/kept.hpp"
#include "module/bind/signature_text.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/quoted.hpp"

namespace korvane::module::bind {

namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

// Splits at the commas outside brackets and quotes.
std::vector<std::string_view> split_parameters(std::string_view text) {
  std::vector<std::string_view> parts;
  int depth = 0;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == '\\') {
        // Skips the escaped character, so that an escaped quote does not end the string.
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (c == ',' && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last piece has no comma after it. Blank text without a comma gives no pieces, so "()"
  // means no parameters.
  if (!trim(text.substr(start)).empty() || !parts.empty()) parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::optional<std::vector<std::string>> text_signature_names(std::string_view name,
                                                             std::string_view doc) {
  // The size test comes first because doc[name.size()] must be within the text.
  if (doc.size() <= name.size() || doc.substr(0, name.size()) != name || doc[name.size()] != '(') {
    return std::nullopt;
  }
  const std::size_t end = doc.find(")\n--\n\n");
  if (end == std::string_view::npos) return std::nullopt;
  // For the name f and a docstring starting "f(a, b=1)", this is "a, b=1".
  const std::string_view inside = doc.substr(name.size() + 1, end - name.size() - 1);
  std::vector<std::string> names;
  for (std::string_view part : split_parameters(inside)) {
    part = trim(part);
    const std::size_t equals = part.find('=');
    if (equals != std::string_view::npos) part = trim(part.substr(0, equals));
    // These entries are markers or the bound object, not parameters in the table.
    if (part == "/" || part == "*" || part == "$self" || part == "$module" || part == "$type") {
      continue;
    }
    while (!part.empty() && part.front() == '*') part.remove_prefix(1);
    // The stars are gone by now, so "*paths" is listed as "paths", the form the table uses.
    names.emplace_back(part);
  }
  return names;
}

void check_text_signature(std::string_view name, const char* doc,
                          std::span<const char* const> params) {
  KORVANE_ASSERT(doc != nullptr, "a member without a docstring");
  const auto names = text_signature_names(name, doc);
  std::string wanted;
  for (const char* param : params) {
    if (!wanted.empty()) wanted += ", ";
    wanted += param;
  }
  std::string found;
  if (names) {
    for (const std::string& n : *names) {
      if (!found.empty()) found += ", ";
      found += n;
    }
  }
  // A missing header is tested separately: for a member without parameters both lists are empty
  // and would compare equal. Comparing the joined text checks the order of the names too.
  if (!names || found != wanted) {
    const std::string message = support::format(
        "the text signature of {} does not name its parameters ({}) but ({})", name, wanted,
        names ? found : std::string("none"));
    KORVANE_ASSERT(false, message.c_str());
  }
}

const char* signed_doc(std::string_view name, const char* doc,
                       std::span<const char* const> params, std::string (*signature)()) {
  KORVANE_ASSERT(doc != nullptr, "a member without a docstring");
  // Without a generator the docstring must bring its own header. The caller's own pointer is
  // returned here, not a kept copy, so that text must live as long as the member.
  if (signature == nullptr || text_signature_names(name, doc)) {
    check_text_signature(name, doc, params);
    return doc;
  }
  // Type objects and module functions point to their docstrings for the life of the process.
  return keep_text(signature() + "\n--\n\n" + doc);
}

std::string default_text(double value) {
  std::string out = support::shortest(value);
  // Only digits and a minus sign would read as an int in Python, so "2" becomes "2.0"; text with a
  // point, an exponent or letters stays as it is.
  if (out.find_first_not_of("-0123456789") == std::string::npos) out += ".0";
  return out;
}

std::string default_text(std::uint64_t value) { return support::format("{}", value); }

std::string default_text(bool value) { return value ? "True" : "False"; }

std::string default_text(std::string_view value) { return support::quoted_literal(value); }

}  // namespace korvane::module::bind
