#include "osm/osm_export.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "export/map_projector.hpp"
#include "lanelet2/osm_writer.hpp"
#include "osm/build_osm_document.hpp"
#include "osm/osm_builder.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/text_pieces.hpp"
#include "support/try.hpp"

namespace korvane::osm {

namespace {

constexpr std::string_view kGenerator = "korvane";

// Every node where the file can say it is: a latitude, longitude or elevation that is not
// finite (a point the projection places nowhere) refuses the file, naming the node.
support::Result<void, exports::ExportError> nodes_on_the_globe(
    const lanelet2::OsmDocument& document) {
  for (const auto& [id, node] : document.nodes) {
    for (const auto& [attribute, value] : {std::pair<std::string_view, double>{"lat", node.lat},
                                           {"lon", node.lon},
                                           {"ele", node.ele}}) {
      if (std::isfinite(value)) continue;
      return support::fail(exports::ExportError::unrepresentable(
          support::format("node {}", id), std::string(attribute), support::shortest(value),
          support::format("the OSM file cannot be written: node {} has the {} {}, which no "
                          "number of the file can hold",
                          id, attribute, value)));
    }
  }
  return {};
}

}  // namespace

support::Result<OsmExport, exports::ExportError> write_osm_export(
    const core::Map& map, support::Cancellation* cancellation) {
  // A read map on its own grid, UTM maps on their zone's grid, every other map (MGRS too) on
  // the tangent plane at the origin; an origin outside the UTM band is a georeference that
  // fails.
  auto projector = exports::map_projector(map.metadata, exports::LocalPlane::Tangent);
  if (!projector) return support::fail(osm_projection_error(projector.error()));
  OsmBuilder builder(map, std::move(projector).value(), cancellation);
  KORVANE_TRY(build_osm_document(builder));
  KORVANE_TRY(nodes_on_the_globe(builder.document));
  OsmExport exported{
      lanelet2::write_osm_xml(builder.document, false, false, kGenerator, cancellation),
      std::move(builder.trace)};
  KORVANE_TRY(exports::stop_if_asked(cancellation));
  return exported;
}

support::Result<exports::ExportOutput, exports::ExportError> write_osm(
    const core::Map& map, std::string path, support::Cancellation* cancellation) {
  exports::ExportOutput output = exports::one_file_made_when_written(
      "osm", std::move(path), [&map, cancellation] { return write_osm_export(map, cancellation); });
  output.cancellation = cancellation;
  return output;
}

support::Result<std::string, exports::ExportError> osm_xml(const core::Map& map) {
  KORVANE_TRY_ASSIGN(const OsmExport exported, write_osm_export(map));
  return support::join_pieces(exported.xml);
}

}  // namespace korvane::osm
