/*
 * Bounds the number of nodes the land may need and refuses too many, and only then walks the
 * lattice row by row. A lattice point in a hole or a road area, or too near a road edge or
 * breakline, gives no node. Another takes the ground's height plus weighted noise, and the
 * structure zones then reshape that sum. Counting and placing use the same cell and fill pitch, so
 * the two must change together.
 */
#include "environment/land/land_nodes.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/terrain/land_regions.hpp"
#include "environment/land/fill_area_nodes.hpp"
#include "environment/land/ground_model.hpp"
#include "environment/land/land_lattice.hpp"
#include "environment/land/land_node_limit.hpp"
#include "environment/land/relief_noise.hpp"
#include "environment/land/road_height_grid.hpp"
#include "environment/structure_zones/zone_height.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

// The relief is nil up to 20 from a feature and full from 20 + 120 = 140, the last reach
// feature_distance searches, so the weight does not jump where no feature is found.
constexpr double kReliefStill = 20.0;
constexpr double kReliefEase = 120.0;
// Cells of the index that finds the structure zones within reach of a point.
constexpr double kZoneCell = 50.0;

// The structure zones each entered in the cells its box widened by its reach covers, so that a
// point meets only the zones that may act on it, in the zones' order.
class ZoneIndex {
 public:
  ZoneIndex(const std::vector<StructureZone>& zones, double cell) : zones_(&zones), cells_(kZoneCell) {
    for (std::size_t k = 0; k < zones.size(); ++k) {
      const StructureZone& z = zones[k];
      // The reach is fixed here for the given cell, so height has to be asked with that same cell.
      const double r = zone_reach(z, cell);
      cells_.insert(static_cast<std::uint32_t>(k), z.min_x - r, z.min_y - r, z.max_x + r,
                    z.max_y + r);
    }
  }

  // h as the zones near (x, y) leave it, each working on what the one before left.
  double height(double x, double y, double h, double cell) {
    if (cells_.empty()) return h;
    // The buffer is kept between calls to spare an allocation per node, which makes height unfit
    // for concurrent use on one index.
    near_.clear();
    cells_.visit(core::grid_cell_range(x, y, x, y, kZoneCell),
                 [&](std::uint32_t k) { near_.push_back(k); });
    // Each zone works on the last one's result, so where zones overlap the order can change the
    // height; sorting positions makes it independent of how the cells are visited.
    std::sort(near_.begin(), near_.end());
    for (const std::uint32_t k : near_) h = zone_height((*zones_)[k], x, y, h, cell);
    return h;
  }

 private:
  // Not owned: the vector has to outlive the index and keep its order, as the cells hold positions
  // in it.
  const std::vector<StructureZone>* zones_;
  core::CellGrid<std::uint32_t> cells_;
  std::vector<std::uint32_t> near_;
};

double land_node_count(const LandLattice& lattice, const LandConstraints& constraints,
                       const SiteOutput& sites, double pitch) {
  // Lattice points that are dropped later count too: 100 by 50 cells count as 101 · 51 = 5151
  // nodes, however many lie on roads.
  double total = lattice.size() + static_cast<double>(constraints.carriageway_points.size());
  for (const SiteFillArea& area : sites.fill_areas) total += fill_area_size(area, pitch);
  return total;
}

support::Result<std::vector<core::Point3>, LandError> land_nodes(
    const core::Map& map, const GroundSettings& settings, const LandConstraints& constraints,
    const SiteOutput& sites, const LandLattice& lattice, double size,
    support::Cancellation* cancellation) {
  const double cell = settings.cell;
  std::vector<core::Point3> nodes;
  // At most `size`, within kMaxLandNodes: one allocation, which fails, if it must, at once.
  nodes.reserve(static_cast<std::size_t>(size));
  auto grid = road_height_grid(map, sites.holes, sites.height_points, sites.earthwork_roads,
                               settings.margin, cell);
  if (!grid.ok()) return support::fail(LandError::message_text(grid.error().message()));
  const GroundModel ground{std::move(grid).value(), sites.swells};
  const core::LandRegions holes = core::build_land_regions(sites.holes);
  const core::LandRegions flats = core::build_land_regions(sites.flat_regions);
  ZoneIndex zones(constraints.structures, cell);

  // The caller's limit on size bounds both counts below 2^24, so the casts lose nothing.
  const auto nx = static_cast<std::uint64_t>(lattice.nx);
  const auto ny = static_cast<std::uint64_t>(lattice.ny);
  for (std::uint64_t j = 0; j <= ny; ++j) {
    // Multiplied out from the index rather than summed step by step, so rounding does not build up
    // across the lattice.
    const double y = static_cast<double>(j) * cell + lattice.y0;
    for (std::uint64_t i = 0; i <= nx; ++i) {
      if (cancellation && cancellation->stop_requested()) return support::fail(LandError::stopped());
      const double x = static_cast<double>(i) * cell + lattice.x0;
      const core::PlanPoint p{x, y};
      if (core::region_containing_point(holes, x, y)) continue;
      // Road edges are breaklines as well, so for them this wider distance decides: with a cell of
      // 10, nodes keep more than 5 from a road edge but only more than 4.5 from another breakline.
      if (road_edge_within(constraints, p, 0.5 * cell)) continue;
      if (in_road_area(constraints, p)) continue;
      if (breakline_within(constraints, p, 0.45 * cell)) continue;
      // A flat region only silences the noise; its nodes still follow the ground and the structure
      // zones.
      const bool flat = core::region_containing_point(flats, x, y).has_value();
      const double w = flat ? 0.0 : relief_weight(feature_distance(constraints, p));
      const double g = ground_height_at(ground, x, y);
      double h = relief_noise(settings.seed, x, y, settings.wavelength) * (w * settings.relief) + g;
      // Applied last, so that the zones act on the ground with its relief and no noise is added to
      // what they shape.
      h = zones.height(x, y, h, cell);
      nodes.push_back({x, y, h});
    }
  }
  const double pitch = fill_pitch(settings);
  for (const SiteFillArea& area : sites.fill_areas) {
    if (cancellation && cancellation->stop_requested_now()) return support::fail(LandError::stopped());
    append_fill_nodes(area, pitch, constraints, nodes);
  }
  // These keep their own heights and skip the lattice's tests, which drop points on road areas.
  nodes.insert(nodes.end(), constraints.carriageway_points.begin(),
               constraints.carriageway_points.end());
  return nodes;
}

}  // namespace

double relief_weight(std::optional<double> feature_distance) {
  double s = 1;
  if (feature_distance) {
    s = std::fmin(std::fmax((*feature_distance - kReliefStill) / kReliefEase, 0.0), 1.0);
  }
  // The slope is zero at both ends, so the relief starts and levels off without a crease. At 50
  // from a feature s = 0.25 and the weight is 0.0625 · 2.5 ≈ 0.16.
  return s * s * (3 - 2 * s);
}

support::Result<std::vector<core::Point3>, LandError> place_land_nodes(
    const core::Map& map, const GroundSettings& settings, const LandConstraints& constraints,
    const SiteOutput& sites, support::Cancellation* cancellation) {
  const double cell = settings.cell;
  const LandLattice lattice = land_lattice(constraints.extent, settings.margin, cell);
  const double pitch = fill_pitch(settings);
  const double size = land_node_count(lattice, constraints, sites, pitch);
  // Has to come before land_nodes, which casts size to an integer for its reserve; a double beyond
  // that type's range would be undefined behaviour there.
  if (size > kMaxLandNodes) return support::fail(too_many_land_nodes(size));
  try {
    return land_nodes(map, settings, constraints, sites, lattice, size, cancellation);
  } catch (const std::bad_alloc&) {
    return support::fail(LandError::out_of_memory(support::format("placing {} nodes", size)));
  }
}

}  // namespace korvane::environment
