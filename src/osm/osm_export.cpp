#include "osm/osm_export.hpp"

#include <string_view>
#include <utility>

#include "lanelet2/map_projector.hpp"
#include "lanelet2/osm_writer.hpp"
#include "osm/build_osm_document.hpp"
#include "osm/osm_builder.hpp"
#include "support/text_pieces.hpp"
#include "support/try.hpp"

namespace korvane::osm {

namespace {

constexpr std::string_view kGenerator = "korvane";

}  // namespace

support::Result<OsmExport, exports::ExportError> write_osm_export(
    const core::Map& map, support::Cancellation* cancellation) {
  // UTM maps on their zone's grid, every other map (MGRS too) on the tangent plane at the
  // origin; an origin outside the UTM band is a georeference that fails.
  auto projector = lanelet2::map_projector(map.metadata);
  if (!projector) return support::fail(osm_projection_error(projector.error()));
  OsmBuilder builder(map, std::move(projector).value(), cancellation);
  KORVANE_TRY(build_osm_document(builder));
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
