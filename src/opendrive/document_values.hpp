// Attribute values of a document read by document_reader.hpp, with the model's account of
// a value it cannot take:
//
//   number(geometry, "length")   -> 12.5, or the fault
//       line 40: the length of <geometry> is "12,5", which is not a number
//
// A number is a decimal number once XML white space is trimmed from both ends: an optional
// sign, digits with an optional fraction and exponent, or "inf", "infinity" and "nan" in any
// letter case (finite checks are the caller's); "0x10", "1 2" and "" are not. A decimal too
// large for a double is an infinity and one too small a zero of its sign. An integer is a
// whole decimal number (sign and digits only) within 64 bits. Attributes a writer set as
// numbers are taken as they are.
//
// A read document's numbers (the XmlElement forms below) are the map's to be: one that is not
// finite, or beyond what a map holds (core/errors/map_range.hpp), is refused as a value the
// model cannot take:
//
//   line 14: the a of <elevation> is "NaN", which is not a finite number
//   line 14: the a of <elevation> is "1e308", beyond what a map holds: its numbers are within
//   ±1000000000
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "opendrive/document.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/xml_records.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The text of a decimal number, trimmed of XML white space; nothing when it is none.
std::optional<double> decimal_number(std::string_view text);
std::optional<std::int64_t> decimal_integer(std::string_view text);

// The text without XML white space (space, tab, line feed, carriage return) at either end.
std::string_view trim_xml_space(std::string_view text);

// The elements whose attributes these read, each accessor written once for both: the
// document model's (OdrElement, whose values a writer may have set as numbers) and a read
// document's records (xml_records.hpp, whose values are all texts).
template <class Element>
concept DocumentElement = std::same_as<Element, OdrElement> || std::same_as<Element, XmlElement>;

// The attribute's text as the file has it; nothing when it is absent. An attribute set as a
// number is shown in the shortest decimal.
template <DocumentElement Element>
std::optional<std::string> attribute_text(const Element& element, std::string_view name);

// The fault when it is absent.
template <DocumentElement Element>
support::Result<std::string, DocumentFault> required_text(const Element& element,
                                                          std::string_view name);

// Nothing when the attribute is absent; the fault when it is not a number.
template <DocumentElement Element>
support::Result<std::optional<double>, DocumentFault> optional_number(const Element& element,
                                                                      std::string_view name);
// The fault also when it is absent.
template <DocumentElement Element>
support::Result<double, DocumentFault> number(const Element& element, std::string_view name);
// `fallback` when it is absent.
template <DocumentElement Element>
support::Result<double, DocumentFault> number_or(const Element& element, std::string_view name,
                                                 double fallback);

// A read document's number judged by what it does rather than by its size (a profile's
// coefficient over its record's length): finite, and `fallback` when it is absent.
support::Result<double, DocumentFault> finite_number_or(const XmlElement& element,
                                                        std::string_view name, double fallback);

template <DocumentElement Element>
support::Result<std::optional<std::int64_t>, DocumentFault> optional_integer(
    const Element& element, std::string_view name);
template <DocumentElement Element>
support::Result<std::int64_t, DocumentFault> integer(const Element& element,
                                                     std::string_view name);

// "line 12: <geometry> has no length".
template <DocumentElement Element>
DocumentFault missing_attribute(const Element& element, std::string_view name);

}  // namespace korvane::opendrive
