// The OSM XML text (API 0.6) of an OSM document, fixed byte for byte: nodes, then ways,
// then relations, each kind in the id order OSM tools expect (OsmIdOrder: 0, -1, -2, ...,
// then 1, 2, ...), two spaces of indentation per level, line feeds only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lanelet2/osm_document.hpp"
#include "support/cancellation.hpp"
#include "support/text_sink.hpp"
#include "support/xml_writer.hpp"

namespace korvane::lanelet2 {

// The text element by element, in the order the caller gives them (nodes, then ways, then
// relations, each kind in id order, for a file as write_osm_xml writes it): the root's
// start when made, each element as it is handed over, the root's end at finish. What is
// written so far can be taken or drained at any time, so no buffer need hold the whole.
class OsmXmlText {
 public:
  // The root element says upload "true" or "false" and names the generator. Coordinates are
  // written with 11 decimals, elevations with 11 or, with `elevation_centimetres`, 2;
  // trailing zeros and a trailing point are then dropped.
  OsmXmlText(bool upload, bool elevation_centimetres, std::string_view generator);

  void node(const OsmNode& node);
  // A node from its parts, for a caller that holds no OsmNode (the same text).
  void node(OsmId id, double lat, double lon, double ele, const OsmTags& tags);
  void node(OsmId id, double lat, double lon, double ele, OsmTagView tags);
  void way(const OsmWay& way);
  void relation(const OsmRelation& relation);

  std::size_t written_bytes() const { return xml_.written_bytes(); }
  std::string take_written() { return xml_.take_written(); }
  void drain_to(support::TextSink& out) { xml_.drain_to(out); }
  // Closes the root; the text not taken or drained yet.
  std::string finish() &&;

 private:
  // An element's start tag ("<node id=..."), left open for its attributes.
  void start(std::string_view name, OsmId id);
  void child_tag(std::string_view key, std::string_view value);
  // Closes the element's start tag: " />" when nothing was put inside, else its end tag.
  void end(std::string_view name, bool has_children);
  template <class Tags>
  void node_with(OsmId id, double lat, double lon, double ele, const Tags& tags);

  support::XmlWriter xml_;
  bool elevation_centimetres_ = false;
  std::string number_;
  std::string element_;  // the element being made, written whole
};

// The whole document through OsmXmlText (the generator "lanelet2" unless told otherwise). The
// text comes back in pieces of about a mebibyte as it was written (support/text_pieces.hpp
// joins them); no buffer holds the whole. Cannot fail. With a cancellation, asked as each
// piece is full (on the caller's thread): told to stop, it returns no pieces at once.
std::vector<std::string> write_osm_xml(const OsmDocument& document, bool upload,
                                       bool elevation_centimetres,
                                       std::string_view generator = "lanelet2",
                                       support::Cancellation* cancellation = nullptr);

// A coordinate: fixed decimals from the exact binary value, then trailing zeros and point
// dropped ("48.1375", "11", "-0"); NaN, inf and -inf as such.
void append_osm_coordinate(std::string& out, double value, int decimals);

}  // namespace korvane::lanelet2
