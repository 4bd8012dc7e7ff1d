/*
 * Compares two placements of a finished map, the flat local plane and the transverse Mercator its
 * text states, and changes the metadata only when they disagree beyond the tolerance.
 */
#include "opendrive/read/georeference/local_frame.hpp"

#include "export/map_projector.hpp"
#include "export/placement_gap.hpp"
#include "geo/grid_projector.hpp"
#include "geo/local_cartesian_projector.hpp"
#include "opendrive/read/georeference/georeference.hpp"
#include "opendrive/read/georeference/proj_text.hpp"

namespace korvane::opendrive {

namespace {

// The file's PROJ text when it states a transverse Mercator.
bool states_transverse_mercator(const XmlElement& document) {
  const XmlElement* georeference = georeference_of(document);
  if (!georeference) return false;
  const ProjTable table = proj_table(*georeference->cdata);
  const auto proj = table.find("proj");
  return proj != table.end() && proj->second == "tmerc";
}

}  // namespace

void settle_local_frame(ReadContext& context) {
  core::MapMetadata& metadata = context.map.metadata;
  // A bare "+lat_0 +lon_0" text also gives a local Cartesian origin without a grid, so only the
  // PROJ text tells it apart; that parse comes last, after the cheap tests.
  if (context.options.origin || metadata.grid ||
      metadata.projection != core::Projection::LocalCartesian ||
      !states_transverse_mercator(context.document)) {
    return;
  }
  const core::GeoOrigin& origin = metadata.origin;
  const geo::LocalCartesianProjector plane({origin.latitude, origin.longitude, origin.altitude});
  const geo::GridProjector mercator = exports::origin_mercator(metadata);
  if (exports::places_within(context.map, plane, mercator, kLocalFrameTolerance)) return;
  // Scale 1 and zero offsets keep (0, 0) at the origin, so no coordinates need rewriting; with the
  // grid set, a second call returns early.
  metadata.grid = core::GridFrame{origin.latitude, origin.longitude, 1, 0, 0};
}

}  // namespace korvane::opendrive
