// `<include>`: an element that takes part of the document from another file. A map is read
// from the one file it is given, so no `<include>` is read: each is said in a read warning,
// and a road left out for what an `<include>` would have given it says so.
#pragma once

#include <string>

#include "opendrive/read/context/read_warnings.hpp"
#include "opendrive/xml_records.hpp"

namespace korvane::opendrive {

// Every `<include>` under `root`, counted in one read warning at its line, naming the road,
// junction or other element of the document it stands in, the element holding it, and the
// file it names.
void note_unread_includes(const XmlElement& root, ReadWarnings& warnings);

// The first `<include>` directly under `parent` (null when `parent` is).
const XmlElement* first_include(const XmlElement* parent);

// "the `<include>` of lanes.xml at line 7": how a warning about what it would have given
// names it.
std::string include_text(const XmlElement& include);

}  // namespace korvane::opendrive
