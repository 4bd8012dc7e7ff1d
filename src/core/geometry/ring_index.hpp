// A ring prepared for many even-odd tests: point_in_ring's answers at a cost that does not grow
// with the length of the ring.
//
// Only a side whose ends lie at different finite heights can toggle a point, and it toggles
// every point of height y left of its crossing abscissa at y. The sides are filed by bands of
// height, so a test meets only the sides of its band; the abscissas of the last height asked are
// kept sorted, so the points of one row (a lattice, a scan) cost a binary search each.
//
//   core::RingIndex outline(ring);
//   for (const PlanPoint& p : row) if (outline.contains(p)) ...
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"

namespace korvane::core {

class RingIndex {
 public:
  RingIndex() = default;  // the empty ring: holds nothing
  explicit RingIndex(std::span<const PlanPoint> ring);
  explicit RingIndex(std::span<const Point3> ring);

  // point_in_ring(p, ring), the same answer for every p. Not for two threads at once: it keeps
  // the crossings of the last height asked.
  bool contains(PlanPoint p) const;

 private:
  void file_sides();
  std::size_t band_of(double y) const;
  void cross_at(double y) const;

  std::vector<PlanPoint> ring_;
  double low_ = 0;   // the sides' heights span [low_, high_)
  double high_ = 0;
  double band_height_ = 1;
  std::size_t bands_ = 0;
  std::vector<std::uint32_t> band_start_;  // bands_ + 1 offsets into band_sides_
  std::vector<std::uint32_t> band_sides_;  // side k joins ring_[k] to the next point

  mutable bool crossed_ = false;
  mutable double crossed_y_ = 0;
  mutable std::vector<double> crossings_;  // ascending abscissas at crossed_y_, NaN left out
};

}  // namespace korvane::core
