/*
 * Runs the land's build from settings to stored records: constraints, then nodes, then
 * triangulation, each step ending the build with a LandError if it fails. The map is only read
 * until the triangulation has succeeded. The breaklines then go in first, each naming the surface,
 * and the surface last with the list of their ids.
 */
#include "environment/land/land_surface.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "environment/land/ground_check.hpp"
#include "environment/land/land_constraints.hpp"
#include "environment/land/land_nodes.hpp"
#include "environment/triangulation/build_tin.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::environment {

namespace {

LandError land_failure(const TinBuildError& error) {
  switch (error.kind) {
    case TinBuildError::Kind::Tin:
      // Leaves the switch for the return below it, which so also covers a kind outside the
      // enumerators.
      break;
    case TinBuildError::Kind::Stopped:
      return LandError::stopped();
    case TinBuildError::Kind::OutOfMemory:
      return LandError::out_of_memory(support::format("triangulating {} nodes", error.nodes));
  }
  return LandError::tin_error(error.tin);
}

}  // namespace

support::Result<LandSummary, LandError> build_land_surface(core::Map& map, std::string_view name,
                                                           const GroundSettings& settings,
                                                           SiteOutput sites,
                                                           support::Cancellation* cancellation) {
  if (auto checked = check_ground_settings(settings); !checked.ok()) {
    return support::fail(LandError::message_text(checked.error().message()));
  }
  const core::TinSurfaceId surface = core::TinSurfaceId::named(name);
  // A surface under any name refuses the build, before the costly steps begin.
  if (!map.tin_surfaces.empty()) {
    return support::fail(LandError::message_text(support::format(
        "the map already states its land as {}; a map states it once, and a second place's land "
        "would lie over it",
        map.tin_surfaces[0].id.text())));
  }

  KORVANE_TRY_ASSIGN(LandConstraints constraints, collect_land_constraints(map, settings, sites));
  // An extent that took in no point shows as a min_x that is not finite, and has no corner to
  // start a lattice from. Holes and fill areas do not widen the extent, so sites with nothing else
  // count as nothing.
  if (!std::isfinite(constraints.extent.min_x)) {
    return support::fail(LandError::message_text("there is nothing on the map to build land round"));
  }
  KORVANE_TRY_ASSIGN(std::vector<core::Point3> nodes,
                     place_land_nodes(map, settings, constraints, sites, cancellation));
  // Only the nodes and the breaklines go on to the triangulation.
  std::vector<BreaklineSpec> lines = std::move(constraints.breaklines);
  // Frees the indexes and site data before the triangulation needs its memory. The breaklines must
  // have been moved out by now, and the node placement, which reads both objects, must be over.
  constraints = {};
  sites = {};
  auto built = build_tin(std::move(nodes), std::move(lines), cancellation);
  if (!built) return support::fail(land_failure(std::move(built).error()));
  TinBuild tin = std::move(built).value();

  std::vector<core::TinBreaklineId> breaklines;
  breaklines.reserve(tin.pieces.size());
  for (BreaklinePiece& piece : tin.pieces) {
    core::TinBreaklineId id = core::TinBreaklineId::named(support::format("{}/{}", name, piece.name));
    if (map.tin_breaklines.contains(id)) return support::fail(LandError::already_on_map(id.str()));
    breaklines.push_back(id);
    // The record and the list above take copies of the id, so it may be moved only in the insert
    // that follows. That insert's result can be ignored because the id was just found absent.
    core::TinBreakline record{id, surface, std::move(piece.kind), std::move(piece.line)};
    (void)map.tin_breaklines.insert(std::move(id), std::move(record));
  }
  // The counts have to be read before the next statement moves the breaklines and the TIN away.
  LandSummary summary{surface, tin.tin.nodes.size(), tin.tin.triangles.size(), breaklines.size()};
  core::TinSurface record{surface, std::nullopt, std::move(breaklines), std::move(tin.tin)};
  // A result that tests true means the id was taken; the breaklines are already on the map by
  // then.
  if (map.tin_surfaces.insert(surface, std::move(record))) {
    return support::fail(LandError::already_on_map(surface.str()));
  }
  return summary;
}

}  // namespace korvane::environment
