// The places of a document's elements as warnings and errors name them.
#pragma once

#include <string_view>

#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_warnings.hpp"

namespace korvane::opendrive {

// The element's line and "{kind} {id}" ("road 5", "junction 3"); the kind alone without an id.
FilePlace element_place(const XmlElement& element, std::string_view kind);

// The element's line and the given text.
FilePlace line_place(const XmlElement& element, std::string_view text);

// A station as a place names it: to the millimetre.
double station_shown(double s);

}  // namespace korvane::opendrive
