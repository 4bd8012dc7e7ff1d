// A Lanelet2 map written as OSM XML element by element: each primitive converted to its
// record (osm_conversion.hpp), checked, written (osm_writer.hpp) and dropped, so that neither
// the OSM document nor its text is ever held whole. The bytes are those of
// write_osm_xml(lanelet_map_to_osm(map, projector).document, ...) and the problems those of
// the conversion, in its order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "geo/projector.hpp"
#include "lanelet2/lanelet_map.hpp"
#include "lanelet2/osm_document.hpp"
#include "lanelet2/osm_writer.hpp"
#include "support/cancellation.hpp"
#include "support/text_sink.hpp"

namespace korvane::lanelet2 {

struct OsmStreamOutcome {
  // As OsmConversion's: the text written is the map's only when this is empty.
  std::vector<std::string> errors;
  // The cancellation said stop: the text written ends where it did.
  bool stopped = false;
};

// The primitives a relation is made from.
using RelationSource = std::variant<Lanelet, Area, RegulatoryElement>;

// The id of the handle a source (a variant of handles) holds.
template <class Source>
OsmId id_of(const Source& source) {
  return std::visit([](const auto& h) { return h.id(); }, source);
}

// Several layers' handles of one OSM kind merged in id order (OsmIdOrder); under an id held
// by more than one, the last layer's, as the document keeps the record inserted last.
template <class Source, class... Lists>
std::vector<Source> merged_by_id(Lists&&... lists) {
  std::vector<Source> out;
  (std::move(lists.begin(), lists.end(), std::back_inserter(out)), ...);
  // Sorted by (id, place): stable, so records under one id stay in layer order; the last of
  // each run is kept.
  std::vector<std::pair<OsmId, std::size_t>> order;
  order.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) order.emplace_back(id_of(out[i]), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return OsmIdOrder{}(a.first, b.first);
  });
  std::vector<Source> kept;
  kept.reserve(out.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k + 1 < order.size() && order[k + 1].first == order[k].first) continue;
    kept.push_back(std::move(out[order[k].second]));
  }
  return kept;
}

// The document's text into a sink as its elements come, in the file's order: every point (in
// id order, OsmIdOrder), then every way (id order), then the relations all at once. A point is
// written as its node at once and may be dropped; what a way or relation names is checked
// against what was written before it, as lanelet_map_to_osm checks its document. With a
// cancellation, asked every so many elements on the caller's thread: once it says stop,
// nothing more is written.
class OsmStream {
 public:
  OsmStream(const geo::Projector& projector, support::TextSink& out, bool upload,
            bool elevation_centimetres, std::string_view generator,
            support::Cancellation* cancellation);

  void point(const LaneletPoint& point);
  // A point from its parts, for a caller that holds no LaneletPoint: the same node.
  void point(OsmId id, const Coordinates& coordinates, OsmTagView attributes);
  void way(const OsmWay& way);
  // The relations in id order, one per id.
  void relations(const std::vector<RelationSource>& sources);
  // Closes the document; its problems in the conversion's order.
  OsmStreamOutcome finish() &&;

  bool stopped() const { return stopped_; }

  // From now on a point whose latitude, longitude or elevation comes out not finite is a
  // problem of the projection ("point {id} has no place on the globe: ...") and not written,
  // as an export that writes no NaN wants; by default such a node is written as it comes.
  void refuse_points_off_the_globe() { refuse_off_globe_ = true; }

 private:
  bool stop();
  // The point's node, its attributes handed to `write` with the node's position.
  template <class Write>
  void point_with(OsmId id, const Coordinates& coordinates, const Write& write);
  void flush_run();

  const geo::Projector& projector_;
  support::TextSink& out_;
  support::Cancellation* cancellation_;
  OsmXmlText text_;
  bool stopped_ = false;
  bool refuse_off_globe_ = false;
  std::vector<OsmId> nodes_;  // written, in id order
  std::vector<OsmId> ways_;   // written, in id order
  // The problems by where the conversion meets them.
  std::vector<std::string> projection_problems_;
  std::vector<std::string> element_problems_;
  std::vector<std::string> way_problems_;
  std::vector<std::string> relation_problems_;
};

// The whole map through OsmStream (upload, elevation precision and generator as
// write_osm_xml takes them).
OsmStreamOutcome write_lanelet_map_osm(const LaneletMap& map, const geo::Projector& projector,
                                       support::TextSink& out, bool upload,
                                       bool elevation_centimetres,
                                       std::string_view generator = "lanelet2",
                                       support::Cancellation* cancellation = nullptr);

}  // namespace korvane::lanelet2
