/*
 * Builds a map's Lanelet2 primitives and streams them as OSM XML. write_lanelet2_osm sets up the
 * projector and the stream, then runs the stages with a callback that writes each point as it is
 * made; ways, lanelets and regulatory elements wait in a Lanelet2Map and follow once the last
 * stage is done. A failure at any step returns at once, and lanelet2_osm and lanelet2_osm_text
 * wrap the same path for callers that want the text in memory.
 */
#include "lanelet2_export/lanelet2_export.hpp"

#include <utility>

#include "export/map_projector.hpp"
#include "lanelet2/osm_stream.hpp"
#include "lanelet2_export/lane_lanelets.hpp"
#include "lanelet2_export/points_and_boundaries.hpp"
#include "lanelet2_export/regulatory_elements.hpp"
#include "lanelet2_export/road_furniture.hpp"
#include "lanelet2_export/trace_links.hpp"
#include "support/text_pieces.hpp"
#include "support/try.hpp"

namespace korvane::lanelet2_export {

namespace {

// An empty list gives an empty text, and the problems "a" and "b" give "a; b".
std::string joined(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& problem : problems) {
    if (!out.empty()) out += "; ";
    out += problem;
  }
  return out;
}

}  // namespace

support::Result<Lanelet2Map, Lanelet2Error> build_lanelet2_primitives(Lanelet2Builder builder) {
  // Boundaries come first: lane_bound finds only what this stage has entered in the builder and
  // fails with MissingPrimitive for the rest.
  KORVANE_TRY(build_section_boundaries(builder));
  KORVANE_TRY(build_lane_lanelets(builder));
  KORVANE_TRY(build_road_furniture(builder));
  KORVANE_TRY(build_regulatory_elements(builder));
  KORVANE_TRY(builder.stop_if_asked());
  trace::ExportTrace trace{.format = "lanelet2", .files = {}, .links = {}, .imported = false};
  // Runs before the vectors are moved out below, while the builder still holds the primitives.
  build_trace_links(builder, trace);
  return Lanelet2Map{std::move(builder.ways), std::move(builder.lanelets),
                     std::move(builder.regulatory_elements), std::move(trace)};
}

support::Result<Lanelet2Map, Lanelet2Error> build_lanelet2_map(
    const core::Map& map, support::Cancellation* cancellation,
    std::function<void(const MadePoint&)> point_made) {
  // On an MGRS map an origin without a square fails here, before a point is made.
  KORVANE_TRY_ASSIGN(Lanelet2Frame frame, lanelet2_frame(map.metadata));
  Lanelet2Builder builder(std::move(frame), map, cancellation);
  builder.point_made = std::move(point_made);
  return build_lanelet2_primitives(std::move(builder));
}

support::Result<std::unique_ptr<geo::Projector>, Lanelet2Error> lanelet2_projector(
    const core::Map& map) {
  auto projector = exports::map_projector(map.metadata, exports::LocalPlane::Tangent);
  if (!projector) {
    return support::fail(Lanelet2Error::projection_failed(projector.error().message()));
  }
  return std::move(projector).value();
}

support::Result<trace::ExportTrace, Lanelet2Error> write_lanelet2_osm(
    const core::Map& map, support::TextSink& out, support::Cancellation* cancellation) {
  auto projector = lanelet2_projector(map);
  if (!projector) {
    // The build's own error first, as when the map is built before it is projected.
    KORVANE_TRY(build_lanelet2_map(map, cancellation));
    // Reached only when the build succeeded; what it built is dropped and the projection's error
    // returned.
    return support::fail(std::move(projector).error());
  }
  lanelet2::OsmStream stream(**projector, out, /*upload=*/false,
                             /*elevation_centimetres=*/false, "lanelet2", cancellation);
  stream.refuse_points_off_the_globe();
  KORVANE_TRY_ASSIGN(Lanelet2Map built,
                     build_lanelet2_map(map, cancellation, [&stream](const MadePoint& point) {
                       // The attributes view texts that new_point holds only until this call is
                       // over.
                       stream.point(point.id,
                                    {point.position.x, point.position.y, point.position.z},
                                    point.attributes);
                     }));
  KORVANE_TRY(exports::stop_if_asked(cancellation));
  for (lanelet2::OsmWay& way : built.ways) {
    stream.way(way);
    // Swapping with a temporary gives the vector's memory back at the end of the statement, where
    // clear() would keep its capacity.
    lanelet2::OsmWay().node_refs.swap(way.node_refs);  // each way goes once written
  }
  // Both lists are moved from here; of the built map only the trace is used afterwards.
  stream.relations(lanelet2::merged_by_id<lanelet2::RelationSource>(
      std::move(built.lanelets), std::move(built.regulatory_elements)));
  const lanelet2::OsmStreamOutcome written = std::move(stream).finish();
  // Asked before the stream's errors are looked at, so a stopped export is reported as stopped and
  // not as WriteFailed.
  KORVANE_TRY(exports::stop_if_asked(cancellation));
  if (!written.errors.empty()) {
    return support::fail(Lanelet2Error::write_failed(joined(written.errors)));
  }
  return std::move(built.trace);
}

support::Result<Lanelet2Text, Lanelet2Error> lanelet2_osm(const core::Map& map,
                                                         support::Cancellation* cancellation) {
  support::StringSink text;
  // On failure this returns, and the text gathered so far goes with the local sink.
  KORVANE_TRY_ASSIGN(trace::ExportTrace trace, write_lanelet2_osm(map, text, cancellation));
  return Lanelet2Text{{text.take()}, std::move(trace)};
}

support::Result<std::string, Lanelet2Error> lanelet2_osm_text(const core::Map& map) {
  KORVANE_TRY_ASSIGN(const Lanelet2Text text, lanelet2_osm(map));
  return support::join_pieces(text.xml);
}

}  // namespace korvane::lanelet2_export
