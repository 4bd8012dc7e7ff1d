/*
 * Finds the first ring in a list that holds a plan point. Building gives each ring a box and a
 * prepared index, and files the finite boxes in a cell grid. A query tests either the whole list
 * or just the grid's candidates, and both ways give the lowest matching position. Queries share
 * one scratch list inside the regions, so two must not run at once on the same object.
 */
#include "core/terrain/land_regions.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "support/fault.hpp"

namespace korvane::core {

namespace {

// Lists this short are scanned in order rather than looked up.
constexpr std::size_t kScannedRegions = 8;

bool finite_box(const PlanBounds& b) {
  return std::isfinite(b.min_x) && std::isfinite(b.min_y) && std::isfinite(b.max_x) &&
         std::isfinite(b.max_y);
}

// One axis without a number is enough: its least stays +inf and its greatest -inf.
bool empty_box(const PlanBounds& b) { return !(b.min_x <= b.max_x && b.min_y <= b.max_y); }

bool holds(const LandRegion& region, double x, double y) {
  return region.bounds.contains(x, y) && region.index.contains(PlanPoint{x, y});
}

}  // namespace

LandRegions build_land_regions(std::span<const std::vector<PlanPoint>> rings) {
  KORVANE_ASSERT(rings.size() < std::numeric_limits<std::uint32_t>::max(),
                 "fewer than 2^32 regions");
  LandRegions out;
  out.regions.reserve(rings.size());
  for (const std::vector<PlanPoint>& ring : rings) {
    LandRegion region;
    region.ring = ring;
    region.index = RingIndex(region.ring);
    for (const PlanPoint& p : ring) region.bounds.add(p.x, p.y);
    const auto k = static_cast<std::uint32_t>(out.regions.size());
    const PlanBounds& b = region.bounds;
    if (finite_box(b)) {
      out.boxes.insert_box(k, b.min_x, b.min_y, b.max_x, b.max_y);
    } else if (!empty_box(b)) {
      // A box with an infinite side is kept out of the grid and joined to each grid lookup
      // instead; an empty one goes in neither list, as it can hold no point.
      out.unboxed.push_back(k);
    }
    out.regions.push_back(std::move(region));
  }
  return out;
}

std::optional<std::size_t> region_containing_point(const LandRegions& regions, double x,
                                                   double y) {
  // Coordinates that are not finite go to the scan, so the grid is never asked for their cell; an
  // infinite one can still lie within an unboxed region's bounds.
  if (regions.size() <= kScannedRegions || !std::isfinite(x) || !std::isfinite(y)) {
    for (std::size_t k = 0; k < regions.size(); ++k) {
      if (holds(regions[k], x, y)) return k;
    }
    return std::nullopt;
  }
  // The regions whose box may hold the point, in list order.
  std::vector<std::uint32_t>& near = regions.near;
  near.assign(regions.unboxed.begin(), regions.unboxed.end());
  regions.boxes.visit(regions.boxes.cells(x, y, x, y), [&](std::uint32_t k) { near.push_back(k); });
  // The unboxed positions were put first, so without sorting a later region could be returned
  // ahead of an earlier one.
  std::sort(near.begin(), near.end());
  for (const std::uint32_t k : near) {
    if (holds(regions[k], x, y)) return k;
  }
  return std::nullopt;
}

}  // namespace korvane::core
