/*
 * Turns the attribute values of an element into numbers, integers and texts, or into a fault that
 * names the line, the element and the text found. An overload of raw_value for each element kind
 * brings the stored value to one variant, so the accessors above it are written once as templates.
 * Absence and fault travel apart, as an empty optional inside a good Result and as a failed
 * Result; present and or_fallback then settle what absence means. The limits on size and
 * finiteness apply to XmlElement alone and are chosen at compile time. No state is kept between
 * calls.
 */
#include "opendrive/document_values.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <type_traits>
#include <variant>

#include "core/errors/map_range.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/quoted.hpp"

namespace korvane::opendrive {

namespace {

// The longest part of a refused text a message quotes.
constexpr std::size_t kQuotedBytes = 48;

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A leading "+" is dropped (from_chars takes only "-"); "+-1" stays refused.
std::string_view without_plus(std::string_view text) {
  // Looking at the second character keeps "+-1" from turning into "-1" and being accepted. A lone
  // "+" keeps its sign too, and from_chars then refuses it.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
    text.remove_prefix(1);
  }
  return text;
}

// The value of a decimal number too large or too small for a double: the sign's infinity
// when its decimal exponent is positive, the sign's zero otherwise.
double out_of_range(std::string_view text) {
  // The caller passes text that from_chars has matched to its end, so it is not empty and its form
  // needs no checking here.
  const bool negative = text.front() == '-';
  // The decimal exponent: the written one plus the digits before the point, less the
  // leading zeros after it.
  long long exponent = 0;
  std::size_t i = negative ? 1 : 0;
  long long whole_digits = 0;
  bool leading = true;
  long long zeros_after_point = 0;
  bool after_point = false;
  // Counts up to the exponent mark or the end. Zeros ahead of the first nonzero digit add nothing
  // to the whole digits: "0012.5" has two whole digits, and "0.003" has none and two zeros after
  // the point.
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      after_point = true;
    } else if (leading && c == '0') {
      if (after_point) ++zeros_after_point;
    } else {
      leading = false;
      if (!after_point) ++whole_digits;
    }
  }
  // True only when the loop stopped at an exponent mark; without one, i equals the size and the
  // exponent stays 0.
  if (i + 1 < text.size()) {
    std::string_view written = text.substr(i + 1);
    const bool down = written.front() == '-';
    // The sign is taken off by hand because from_chars refuses "+", and is put back below.
    if (written.front() == '-' || written.front() == '+') written.remove_prefix(1);
    // An exponent beyond 64 bits is as good as infinite.
    if (std::from_chars(written.data(), written.data() + written.size(), exponent).ec !=
        std::errc()) {
      // On overflow from_chars leaves the exponent at 0, which would give the wrong answer. Half
      // the maximum leaves room to negate it and to add the digit count without overflowing.
      exponent = std::numeric_limits<long long>::max() / 2;
    }
    if (down) exponent = -exponent;
  }
  // Only the sign of this sum matters, since the value is already known to lie outside a double's
  // range. "1e400" gives 400 + 1 = 401, an infinity; "0.001e-400" gives -400 - 2 = -402, a zero;
  // "-123e-400" gives -400 + 3 = -397, a negative zero.
  const long long magnitude = exponent + (whole_digits > 0 ? whole_digits : -zeros_after_point);
  const double inf = std::numeric_limits<double>::infinity();
  if (magnitude > 0) return negative ? -inf : inf;
  return negative ? -0.0 : 0.0;
}

// Shortens a long text to at most kQuotedBytes and adds its full size. The cut steps back while it
// stands on a continuation byte, so a two-byte character at bytes 47 and 48 is left out whole and
// 47 bytes are quoted.
std::string quoted_found(std::string_view text) {
  if (text.size() <= kQuotedBytes) return support::quoted_literal(text);
  std::size_t cut = kQuotedBytes;
  // Not inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return support::format("{}… ({} bytes)", support::quoted_literal(text.substr(0, cut)),
                         text.size());
}

template <typename Element>
DocumentFault not_a(const Element& element, std::string_view name, std::string_view found,
                    std::string_view what) {
  // The fault owns its formatted text, so `found` may view a local string or the element itself.
  return DocumentFault{support::format("line {}: the {} of <{}> is {}, which is not {}",
                                       element.line, name, element.name, quoted_found(found),
                                       what)};
}

// "line 12: <geometry> has no length", of either kind of element.
template <typename Element>
DocumentFault missing(const Element& element, std::string_view name) {
  return DocumentFault{
      support::format("line {}: <{}> has no {}", element.line, element.name, name)};
}

// An optional value's reading, the attribute's absence a fault.
template <typename T, typename Element>
support::Result<T, DocumentFault> present(support::Result<std::optional<T>, DocumentFault> value,
                                          const Element& element, std::string_view name) {
  // The fault goes first: a value that could not be read must not be reported as missing.
  if (!value) return support::fail(std::move(value).error());
  if (!*value) return support::fail(missing(element, name));
  return **value;
}

// An optional value's reading, the attribute's absence `fallback`.
template <typename T>
support::Result<T, DocumentFault> or_fallback(
    support::Result<std::optional<T>, DocumentFault> value, T fallback) {
  // The fallback stands in for absence alone; an attribute that is there but malformed is still a
  // fault.
  if (!value) return support::fail(std::move(value).error());
  return value->value_or(fallback);
}

// An attribute's value as its element holds it: a text, or a number a writer set.
using RawValue = std::variant<std::string_view, double, std::int64_t>;

// A text comes back as a view into the element's own string, so the result must not outlive the
// element or a change to that attribute.
std::optional<RawValue> raw_value(const OdrElement& element, std::string_view name) {
  const OdrValue* value = element.find(name);
  if (value == nullptr) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(value)) return RawValue(std::string_view(*text));
  if (const auto* real = std::get_if<double>(value)) return RawValue(*real);
  // The text and the double are ruled out above, so this get cannot throw.
  return RawValue(std::get<std::int64_t>(*value));
}

std::optional<RawValue> raw_value(const XmlElement& element, std::string_view name) {
  const char* value = element.find(name);
  if (value == nullptr) return std::nullopt;
  return RawValue(std::string_view(value));
}

// The value as text: a number in the shortest decimal.
std::string text_of(const RawValue& value) {
  if (const auto* text = std::get_if<std::string_view>(&value)) return std::string(*text);
  if (const auto* real = std::get_if<double>(&value)) return support::shortest(*real);
  std::string out;
  support::append_int(out, std::get<std::int64_t>(value));
  return out;
}

}  // namespace

std::string_view trim_xml_space(std::string_view text) {
  while (!text.empty() && is_xml_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_xml_space(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> decimal_number(std::string_view text) {
  // Trimming comes before the plus is dropped, as a leading space would otherwise hide the sign.
  text = without_plus(trim_xml_space(text));
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12,5" stops at the comma and "0x10" at the x. This comes
  // before the range check because from_chars also reports the end of an out-of-range number, so
  // "1e999x" is refused here and out_of_range sees complete numbers.
  if (end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return out_of_range(text);
  if (ec != std::errc()) return std::nullopt;
  return value;
}

// Unlike decimal_number, a value out of range is refused, not saturated: 9223372036854775808, one
// past the largest, gives nothing. "12.0" is refused too, as parsing stops at the point.
std::optional<std::int64_t> decimal_integer(std::string_view text) {
  text = without_plus(trim_xml_space(text));
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Returns a copy, with any white space at the ends left in place.
template <DocumentElement Element>
std::optional<std::string> attribute_text(const Element& element, std::string_view name) {
  const std::optional<RawValue> value = raw_value(element, name);
  if (!value) return std::nullopt;
  return text_of(*value);
}

template <DocumentElement Element>
support::Result<std::string, DocumentFault> required_text(const Element& element,
                                                          std::string_view name) {
  std::optional<std::string> text = attribute_text(element, name);
  // An attribute that is present but empty is not absent: it gives an empty string and no fault.
  if (!text) return support::fail(missing_attribute(element, name));
  return std::move(*text);
}

namespace {

// The attribute's number; for a read document, a finite one (the fault otherwise). Nothing
// when it is absent.
template <DocumentElement Element>
support::Result<std::optional<double>, DocumentFault> any_number(const Element& element,
                                                                 std::string_view name) {
  const std::optional<RawValue> value = raw_value(element, name);
  if (!value) return std::optional<double>();
  // Numbers a writer set return here, before the finite check, so an infinity or NaN set as a
  // double passes through.
  if (const auto* real = std::get_if<double>(&*value)) return std::optional<double>(*real);
  if (const auto* whole = std::get_if<std::int64_t>(&*value)) {
    // Whole numbers beyond 2^53 in size may be rounded by this conversion.
    return std::optional<double>(static_cast<double>(*whole));
  }
  const std::string_view text = std::get<std::string_view>(*value);
  const auto parsed = decimal_number(text);
  if (!parsed) return support::fail(not_a(element, name, text, "a number"));
  if constexpr (std::is_same_v<Element, XmlElement>) {
    // Catches written "inf" and "nan" as well as decimals that overflowed: "1e999" parses to
    // infinity and is refused, while "1e-999" parses to zero and passes.
    if (!std::isfinite(*parsed)) {
      return support::fail(not_a(element, name, text, "a finite number"));
    }
  }
  return std::optional<double>(*parsed);
}

}  // namespace

template <DocumentElement Element>
support::Result<std::optional<double>, DocumentFault> optional_number(const Element& element,
                                                                      std::string_view name) {
  auto parsed = any_number(element, name);
  // Hands on both a fault and an absence, so the double dereference below has a value to reach.
  if (!parsed || !*parsed) return parsed;
  // A read document's numbers are the map's to be.
  if constexpr (std::is_same_v<Element, XmlElement>) {
    if (!core::in_map_range(**parsed)) {
      // The lookup finds the attribute again, since a number was just read from it.
      const std::string_view text = element.find(name);
      return support::fail(DocumentFault{support::format(
          "line {}: the {} of <{}> is {}, {}", element.line, name, element.name,
          quoted_found(trim_xml_space(text)), core::beyond_what_a_map_holds())});
    }
  }
  return parsed;
}

// Goes to any_number directly and so skips the map range check: "1e308" is accepted here, though
// number_or refuses it.
support::Result<double, DocumentFault> finite_number_or(const XmlElement& element,
                                                        std::string_view name, double fallback) {
  return or_fallback(any_number(element, name), fallback);
}

template <DocumentElement Element>
support::Result<double, DocumentFault> number(const Element& element, std::string_view name) {
  return present(optional_number(element, name), element, name);
}

template <DocumentElement Element>
support::Result<double, DocumentFault> number_or(const Element& element, std::string_view name,
                                                 double fallback) {
  return or_fallback(optional_number(element, name), fallback);
}

template <DocumentElement Element>
support::Result<std::optional<std::int64_t>, DocumentFault> optional_integer(
    const Element& element, std::string_view name) {
  const std::optional<RawValue> value = raw_value(element, name);
  if (!value) return std::optional<std::int64_t>();
  if (const auto* whole = std::get_if<std::int64_t>(&*value)) {
    return std::optional<std::int64_t>(*whole);
  }
  // A number set as a double is read as its shortest decimal is.
  const std::string text = text_of(*value);
  // A double such as 2.5 is refused here because its decimal has a fraction. No map range applies
  // to integers, only the 64-bit limit.
  const auto parsed = decimal_integer(text);
  if (!parsed) {
    return support::fail(not_a(element, name, text, "a whole number within 64 bits"));
  }
  return std::optional<std::int64_t>(*parsed);
}

template <DocumentElement Element>
support::Result<std::int64_t, DocumentFault> integer(const Element& element,
                                                     std::string_view name) {
  return present(optional_integer(element, name), element, name);
}

// Gives callers outside this file the same wording that number, integer and required_text use for
// an absent attribute.
template <DocumentElement Element>
DocumentFault missing_attribute(const Element& element, std::string_view name) {
  return missing(element, name);
}

// Each accessor for the two kinds of element.
#define KORVANE_DOCUMENT_VALUES(Element)                                                    \
  template std::optional<std::string> attribute_text(const Element&, std::string_view);    \
  template support::Result<std::string, DocumentFault> required_text(const Element&,       \
                                                                    std::string_view);     \
  template support::Result<std::optional<double>, DocumentFault> optional_number(          \
      const Element&, std::string_view);                                                    \
  template support::Result<double, DocumentFault> number(const Element&, std::string_view); \
  template support::Result<double, DocumentFault> number_or(const Element&, std::string_view, \
                                                            double);                        \
  template support::Result<std::optional<std::int64_t>, DocumentFault> optional_integer(    \
      const Element&, std::string_view);                                                    \
  template support::Result<std::int64_t, DocumentFault> integer(const Element&,             \
                                                                std::string_view);          \
  template DocumentFault missing_attribute(const Element&, std::string_view);

// The template bodies live in this source file, so other sources can link only to the forms
// instantiated here. A new accessor template declared in the header needs its line in the macro;
// finite_number_or is no template and needs none.
KORVANE_DOCUMENT_VALUES(OdrElement)
KORVANE_DOCUMENT_VALUES(XmlElement)

#undef KORVANE_DOCUMENT_VALUES

}  // namespace korvane::opendrive
