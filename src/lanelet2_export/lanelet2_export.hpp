// The Lanelet2 export of a built map: its Lanelet2 map built in five stages on one builder
// (section boundaries, lane lanelets, road furniture, regulatory elements, trace links),
// projected to latitude and longitude and written as OSM XML. Nothing is written to disk
// here; the first failure ends the export and nothing partial comes back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "geo/projector.hpp"
#include "lanelet2/osm_document.hpp"
#include "lanelet2_export/lanelet2_builder.hpp"
#include "lanelet2_export/lanelet2_error.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "support/text_sink.hpp"
#include "trace/export_trace.hpp"

namespace korvane::lanelet2_export {

// What the stages made that is written after them (the points went as they were made), and
// the export's trace.
struct Lanelet2Map {
  std::vector<lanelet2::OsmWay> ways;  // in id order
  std::vector<Lanelet> lanelets;       // in id order
  std::vector<RegulatoryElement> regulatory_elements;
  trace::ExportTrace trace;  // format "lanelet2", no files
};

struct Lanelet2Text {
  std::vector<std::string> xml;  // the text in pieces, one after another
  trace::ExportTrace trace;
};

// Runs the five stages on the builder, which it consumes; its points go to its point_made.
support::Result<Lanelet2Map, Lanelet2Error> build_lanelet2_primitives(Lanelet2Builder builder);

// The frame of the map, a new builder, and the stages, the points going to `point_made`. With
// a cancellation, asked on the caller's thread as the stages walk the map: told to stop, the
// export ends as Stopped.
support::Result<Lanelet2Map, Lanelet2Error> build_lanelet2_map(
    const core::Map& map, support::Cancellation* cancellation = nullptr,
    std::function<void(const MadePoint&)> point_made = {});

// A read map on a grid of its own: that grid. UTM maps: the UTM projector at the origin's
// grid position, not strict, so points beyond the origin's zone stay in it. Every other map:
// the tangent plane at the origin.
support::Result<std::unique_ptr<geo::Projector>, Lanelet2Error> lanelet2_projector(
    const core::Map& map);

// The OSM XML text (upload false, elevations to eleven decimals) into `out`, and the export's
// trace: each point's node written as the stages make it, then the ways, then the lanelets
// and regulatory elements. The cancellation as build_lanelet2_map asks it, and through the
// text. On an error the text written so far is not the map's.
support::Result<trace::ExportTrace, Lanelet2Error> write_lanelet2_osm(
    const core::Map& map, support::TextSink& out, support::Cancellation* cancellation = nullptr);

// write_lanelet2_osm into one text.
support::Result<Lanelet2Text, Lanelet2Error> lanelet2_osm(
    const core::Map& map, support::Cancellation* cancellation = nullptr);

// lanelet2_osm, the text alone.
support::Result<std::string, Lanelet2Error> lanelet2_osm_text(const core::Map& map);

}  // namespace korvane::lanelet2_export
