/*
 * Works out whether the exports put a map with neither a grid nor a UTM projection at noticeably
 * different places, and words the warnings about it. The tangent plane is the reference:
 * plane_gaps measures the header's and the location's transverse Mercators against it over the
 * map's own points. plane_warnings then turns the figures into at most two messages, one on
 * position and one on height.
 */
#include "export/plane_warnings.hpp"

#include <algorithm>

#include "export/map_projector.hpp"
#include "geo/grid_projector.hpp"
#include "support/format.hpp"

namespace korvane::exports {

std::optional<PlaneGaps> plane_gaps(const core::Map& map, PlaneFrames frames) {
  const core::MapMetadata& metadata = map.metadata;
  // For these maps map_projector ignores the plane asked for, so both calls below would give the
  // same projection and there would be no gap to measure.
  if (metadata.grid || metadata.projection == core::Projection::Utm) return std::nullopt;
  auto plane = map_projector(metadata, LocalPlane::Tangent);
  auto location = map_projector(metadata, LocalPlane::TransverseMercator);
  if (!plane || !location) return std::nullopt;
  const geo::GridProjector header = origin_mercator(metadata);
  if (frames == PlaneFrames::Location) {
    // The header's gap is left at zero because it was not measured, so it must not be read as
    // agreement.
    return PlaneGaps{{}, placement_gap(map, **plane, **location)};
  }
  // The order here decides which result is which below: gaps[0] is the header's and gaps[1] the
  // location's.
  const geo::Projector* const others[] = {&header, location->get()};
  const std::vector<PlacementGap> gaps = placement_gaps(map, **plane, others);
  return PlaneGaps{gaps[0], gaps[1]};
}

namespace {

std::optional<std::string> placement_warning(const PlaneGaps& gaps) {
  // One gap above the tolerance is enough, and the message then states both. A gap equal to the
  // tolerance gives no warning.
  if (!(std::max(gaps.header.horizontal, gaps.location.horizontal) > kPlaneTolerance)) {
    return std::nullopt;
  }
  return support::format(
      "the Lanelet2 and OSM exports place the map on the east/north/up plane at its origin, "
      "while the OpenDRIVE header and the CARLA package state its georeference as a transverse "
      "Mercator at the origin and SUMO's `<location>` as one scaled to the origin's altitude; "
      "the plane and the mapping part away from the origin, so PROJ places a point of the map "
      "up to {:.3} m from its Lanelet2 and OSM node under the OpenDRIVE and CARLA georeference, "
      "and up to {:.3} m under SUMO's",
      stated_metres(gaps.header.horizontal), stated_metres(gaps.location.horizontal));
}

std::optional<std::string> height_warning(const PlaneGaps& gaps) {
  // This reads the header's gap, so it needs gaps that were measured with the header included.
  if (!(gaps.header.height > kPlaneTolerance)) return std::nullopt;
  return support::format(
      "Lanelet2's `ele` is the height above the WGS84 ellipsoid of the point on the "
      "east/north/up plane at the map's origin (Lanelet2's local Cartesian projection there "
      "takes it back to the map's z), OSM's `ele` is the map's own z: the two heights of a "
      "point differ by up to {:.3} m, the origin's altitude and the plane's rise above the "
      "ellipsoid away from the origin",
      stated_metres(gaps.header.height));
}

}  // namespace

// `exports` is set before the verb "put" in the sentence, so it has to be a plural phrase such as
// "the Lanelet2 and OSM exports".
std::optional<std::string> unplaced_warning(const core::MapMetadata& metadata,
                                            std::string_view exports) {
  if (!metadata.unplaced) return std::nullopt;
  return support::format(
      "the file's `<geoReference>` ({}) is a projection korvane does not place, so {} put the "
      "map at latitude 0, longitude 0 in its own metres, not where PROJ puts the file's "
      "coordinates; the OpenDRIVE export and the CARLA package write that text and the header "
      "`<offset>` back as they stood",
      metadata.unplaced->proj_text, exports);
}

std::vector<std::string> plane_warnings(const core::Map& map) {
  std::vector<std::string> out;
  const std::optional<PlaneGaps> gaps = plane_gaps(map);
  if (!gaps) return out;
  // A map whose georeference is kept unplaced has no transverse Mercator in its OpenDRIVE
  // header to measure against.
  std::optional<std::string> placement =
      map.metadata.unplaced ? unplaced_warning(map.metadata, "the Lanelet2 and OSM exports")
                            : placement_warning(*gaps);
  // Each message is taken by value because the elements of a braced list are const and could not
  // be moved from.
  for (std::optional<std::string> said : {std::move(placement), height_warning(*gaps)}) {
    if (said) out.push_back(std::move(*said));
  }
  return out;
}

}  // namespace korvane::exports
