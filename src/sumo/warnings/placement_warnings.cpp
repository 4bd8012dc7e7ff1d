#include "sumo/warnings/placement_warnings.hpp"

#include <cmath>

#include "export/grid_placement.hpp"
#include "export/map_projector.hpp"
#include "geo/geocentric.hpp"
#include "geo/grid_projector.hpp"
#include "support/format.hpp"
#include "support/number.hpp"

namespace korvane::sumo {

namespace {

// The straight distance between the two places of a point, metres (within a millimetre of
// the distance along the earth over a map's extent); NaN where either has none.
double apart(const geo::GridProjector& a, const geo::GridProjector& b, const core::Point3& p) {
  const auto one = a.reverse({p.x, p.y, 0});
  const auto two = b.reverse({p.x, p.y, 0});
  if (!one || !two) return std::nan("");
  const geo::Geocentric g = geo::geodetic_to_geocentric(*one);
  const geo::Geocentric h = geo::geodetic_to_geocentric(*two);
  return std::hypot(g.x - h.x, g.y - h.y, g.z - h.z);
}

}  // namespace

std::optional<std::string> unheld_turn_sentence(const SumoNetwork& network) {
  const auto& grid = network.map.metadata.grid;
  if (!grid) return std::nullopt;
  const core::GridPlacement& placement = grid->placement;
  // sumolib's projection takes an axis order that swaps x and y as east and north.
  const bool swapped =
      !placement.axis.empty() && (placement.axis[0] == 'n' || placement.axis[0] == 's');
  if (placement.hdg == 0 && !swapped) return std::nullopt;
  const geo::ProjectedGrid projected = exports::projected_grid(*grid);
  const geo::GridProjector proj(projected, {});
  geo::ProjectedGrid unturned = projected;
  core::GridPlacement without_turn = placement;
  without_turn.hdg = 0;
  if (swapped) without_turn.axis.clear();
  unturned.placement = exports::grid_affine(without_turn);
  const geo::GridProjector sumo(unturned, {});
  double largest = 0;
  const auto add = [&](const core::Point3& p) {
    const double d = apart(proj, sumo, p);
    if (d > largest) largest = d;
  };
  for (const auto& [id, node] : network.nodes) add(node.position);
  for (const SumoEdge& edge : network.edges) {
    for (const core::Point3& p : edge.shape.points) add(p);
    for (const SumoLane& lane : edge.lanes) {
      for (const core::Point3& p : lane.shape.points) add(p);
    }
  }
  // Rounded up, so that the figure is never less than the distance.
  const double told = std::ceil(largest * 100 + 1e-6) / 100;
  return support::format(
      "a SUMO `<location>` cannot turn the network or swap its axes as the georeference does (the "
      "header `<offset>`'s hdg of {} rad, {}), so `convertXY2LonLat` places a point up to {} m "
      "from where PROJ (and the Lanelet2 export) puts it",
      support::shortest(placement.hdg),
      placement.axis.empty() ? std::string("no `+axis`") : "`+axis=" + placement.axis + "`",
      support::shortest(told));
}

}  // namespace korvane::sumo
