// The SUMO viewer: a plain-XML network directory (what export_sumo writes) drawn from its node,
// edge and connection files: nodes as points, each lane as its surface with its centre line
// on top, edges without lanes as a centre line, and each connection as a straight movement
// from the end of one lane to the start of the next. Programs, the netconvert configuration
// and the trip weights are not read.
//
//   auto drawing = sumo_drawing("out/town");   // Drawing titled "SUMO", or a ViewerError
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "viewer/drawing.hpp"
#include "viewer/viewer_error.hpp"
#include "viewer/xml_elements.hpp"

namespace korvane::viewer {

struct SumoFileTexts {
  std::string nodes;
  std::string edges;
  std::optional<std::string> connections;
};

// The texts of the directory's files ending in ".nod.xml", ".edg.xml" and ".con.xml" (compared
// case-sensitively; of several with one ending, the last in name order). Without a nodes file,
// ViewerError::Missing "a .nod.xml in {directory}"; then without an edges file, the same for
// ".edg.xml". A file that cannot be read is its "{path}: {reason}" and ends the search.
support::Result<SumoFileTexts, ViewerError> find_sumo_files(std::string_view directory);

// The points of the element's `shape`: tokens split at white space, each "x,y" or "x,y,z" (z
// ignored). None without the attribute or when a token has no comma or its x or y is not a
// number; empty for a blank attribute.
std::optional<std::vector<Point>> parse_sumo_shape(const XmlElement& element);

// The drawing of the three texts, with the notes "{} edges, {} lanes", "{} nodes, {} movements"
// and what a movement is. Malformed XML is ViewerError::Read; anything else that cannot be read
// as numbers is left out.
support::Result<Drawing, ViewerError> draw_sumo_network(const SumoFileTexts& files);

// find_sumo_files, then draw_sumo_network.
support::Result<Drawing, ViewerError> sumo_drawing(std::string_view directory);

}  // namespace korvane::viewer
