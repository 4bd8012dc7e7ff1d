#include "core/geometry/ring_index.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/fault.hpp"

namespace korvane::core {

namespace {

// Band entries allowed per side beyond one each: sides taller than a band are filed in every
// band they cross, and the band height is chosen so that this stays bounded.
constexpr double kEntriesPerSide = 3;
constexpr double kSpareEntries = 64;

}  // namespace

RingIndex::RingIndex(std::span<const PlanPoint> ring) : ring_(ring.begin(), ring.end()) {
  file_sides();
}

RingIndex::RingIndex(std::span<const Point3> ring) {
  ring_.reserve(ring.size());
  for (const Point3& p : ring) ring_.push_back({p.x, p.y});
  file_sides();
}

void RingIndex::file_sides() {
  const std::size_t n = ring_.size();
  KORVANE_ASSERT(n < std::numeric_limits<std::uint32_t>::max(), "a ring of fewer than 2^32 points");
  // A side toggles only points with min ≤ y < max of its ends, so a level side or one with a
  // height that is not finite toggles none.
  const auto toggles = [&](std::size_t k) {
    const double a = ring_[k].y;
    const double b = ring_[(k + 1) % n].y;
    return std::isfinite(a) && std::isfinite(b) && a != b;
  };
  std::size_t sides = 0;
  double total = 0;
  low_ = std::numeric_limits<double>::infinity();
  high_ = -std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < n; ++k) {
    if (!toggles(k)) continue;
    const double a = ring_[k].y;
    const double b = ring_[(k + 1) % n].y;
    low_ = std::fmin(low_, std::fmin(a, b));
    high_ = std::fmax(high_, std::fmax(a, b));
    total += std::fabs(b - a);
    ++sides;
  }
  if (sides == 0) return;
  const double span = high_ - low_;
  double bands = 1;
  if (std::isfinite(span) && std::isfinite(total) && total > 0) {
    const double entries = kEntriesPerSide * static_cast<double>(sides) + kSpareEntries;
    bands = std::floor(entries * span / total);
    bands = std::fmax(1.0, std::fmin(bands, static_cast<double>(sides)));
  }
  bands_ = static_cast<std::size_t>(bands);
  band_height_ = bands_ == 1 ? 1.0 : span / bands;
  if (!(band_height_ > 0) || !std::isfinite(band_height_)) {
    bands_ = 1;
    band_height_ = 1.0;
  }

  // Counted, then filled: side k in every band from that of its lower end to that of its upper.
  band_start_.assign(bands_ + 1, 0);
  for (std::size_t k = 0; k < n; ++k) {
    if (!toggles(k)) continue;
    const double a = ring_[k].y;
    const double b = ring_[(k + 1) % n].y;
    for (std::size_t band = band_of(std::fmin(a, b)); band <= band_of(std::fmax(a, b)); ++band) {
      ++band_start_[band + 1];
    }
  }
  for (std::size_t band = 0; band < bands_; ++band) band_start_[band + 1] += band_start_[band];
  band_sides_.resize(band_start_[bands_]);
  std::vector<std::uint32_t> next(band_start_.begin(), band_start_.end() - 1);
  for (std::size_t k = 0; k < n; ++k) {
    if (!toggles(k)) continue;
    const double a = ring_[k].y;
    const double b = ring_[(k + 1) % n].y;
    for (std::size_t band = band_of(std::fmin(a, b)); band <= band_of(std::fmax(a, b)); ++band) {
      band_sides_[next[band]++] = static_cast<std::uint32_t>(k);
    }
  }
}

// Never decreasing in y, so a side is filed in the band of every height it spans.
std::size_t RingIndex::band_of(double y) const {
  const double f = std::floor((y - low_) / band_height_);
  if (!(f > 0)) return 0;
  if (f >= static_cast<double>(bands_ - 1)) return bands_ - 1;
  return static_cast<std::size_t>(f);
}

// The crossing abscissas at height y of the sides of its band, reckoned as point_in_ring
// reckons them.
void RingIndex::cross_at(double y) const {
  crossings_.clear();
  const std::size_t n = ring_.size();
  const std::size_t band = band_of(y);
  for (std::uint32_t i = band_start_[band]; i < band_start_[band + 1]; ++i) {
    const std::uint32_t k = band_sides_[i];
    const PlanPoint p = ring_[k];
    const PlanPoint q = ring_[(k + 1) % n];
    if ((p.y > y) == (q.y > y)) continue;
    const double x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
    if (!std::isnan(x)) crossings_.push_back(x);
  }
  std::sort(crossings_.begin(), crossings_.end());
  crossed_ = true;
  crossed_y_ = y;
}

bool RingIndex::contains(PlanPoint p) const {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    return point_in_ring(p, std::span<const PlanPoint>(ring_));
  }
  if (bands_ == 0 || !(low_ <= p.y && p.y < high_)) return false;
  if (!crossed_ || crossed_y_ != p.y) cross_at(p.y);
  // The sides whose crossing lies right of p toggle it.
  const auto right = std::upper_bound(crossings_.begin(), crossings_.end(), p.x);
  return ((crossings_.end() - right) & 1) != 0;
}

}  // namespace korvane::core
