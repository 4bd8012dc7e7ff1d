#include "osm/osm_export.hpp"

#include <utility>

#include "lanelet2/local_cartesian_projector.hpp"
#include "lanelet2/osm_writer.hpp"
#include "lanelet2/utm_projector.hpp"
#include "osm/build_osm_document.hpp"
#include "osm/osm_builder.hpp"
#include "support/text_pieces.hpp"
#include "support/try.hpp"

namespace korvane::osm {

namespace {

constexpr std::string_view kGenerator = "korvane";

}  // namespace

support::Result<std::unique_ptr<lanelet2::Projector>, OsmError> osm_projector(
    const core::MapMetadata& metadata) {
  const lanelet2::GeoPoint origin{metadata.origin.latitude, metadata.origin.longitude,
                                  metadata.origin.altitude};
  if (metadata.projection == core::Projection::Utm) {
    auto utm = lanelet2::UtmProjector::create(origin, false);
    if (!utm) return support::fail(OsmError(std::move(utm).error()));
    return std::unique_ptr<lanelet2::Projector>(
        std::make_unique<lanelet2::UtmProjector>(std::move(utm).value()));
  }
  return std::unique_ptr<lanelet2::Projector>(
      std::make_unique<lanelet2::LocalCartesianProjector>(origin));
}

support::Result<OsmExport, OsmError> write_osm_export(const core::Map& map) {
  KORVANE_TRY_ASSIGN(auto projector, osm_projector(map.metadata));
  OsmBuilder builder(map, std::move(projector));
  KORVANE_TRY(build_osm_document(builder));
  return OsmExport{lanelet2::write_osm_xml(builder.document, false, false, kGenerator),
                   std::move(builder.trace)};
}

support::Result<std::string, OsmError> osm_xml(const core::Map& map) {
  KORVANE_TRY_ASSIGN(const OsmExport exported, write_osm_export(map));
  return support::join_pieces(exported.xml);
}

}  // namespace korvane::osm
