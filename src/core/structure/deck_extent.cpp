#include "core/structure/deck_extent.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace korvane::core {

namespace {

constexpr double kReach = 60.0;
constexpr double kAlong = 3.0;
// Vertices are binned with a metre to spare round the reach, which rounding cannot eat while
// coordinates stay below this; an outline or frame past it is scanned whole.
constexpr double kBinnable = 1e12;

Point3 plan(const Point3& v) { return {v.x, v.y, 0}; }

// The lateral offsets of vertices within reach, met in outline order.
class Extent {
 public:
  explicit Extent(const SpanFrame& frame)
      : frame_(frame), t_(plan(frame.frame.tangent)), l_(plan(frame.frame.left)) {}

  void add(const Point3& p) {
    const Point3 d = plan(p - frame_.frame.origin);
    if (std::hypot(d.x, d.y) > kReach || std::fabs(plan_dot(d, t_)) > kAlong) return;
    const double lateral = plan_dot(d, l_);
    if (std::isnan(lateral)) return;
    any_ = true;
    lo_ = std::min(lo_, lateral);
    hi_ = std::max(hi_, lateral);
  }

  std::pair<double, double> result(double curb) const {
    if (!any_) return {frame_.right_edge - curb, frame_.left_edge + curb};
    return {lo_, hi_};
  }

 private:
  const SpanFrame& frame_;
  Point3 t_, l_;
  double lo_ = std::numeric_limits<double>::infinity();
  double hi_ = -std::numeric_limits<double>::infinity();
  bool any_ = false;
};

bool binnable(double x, double y) { return std::fabs(x) < kBinnable && std::fabs(y) < kBinnable; }

}  // namespace

std::pair<double, double> deck_lateral_extent(const Footprint& outline, const SpanFrame& frame,
                                              double curb) {
  Extent extent(frame);
  for (const Point3& p : outline.ring) extent.add(p);
  return extent.result(curb);
}

DeckExtentIndex::DeckExtentIndex(const Footprint& outline) : outline_(&outline) {
  for (const Point3& p : outline.ring) {
    // A vertex that is not finite never counts; one too large to bin leaves the index out.
    if (std::isfinite(p.x) && std::isfinite(p.y) && !binnable(p.x, p.y)) return;
  }
  grid_.emplace(kReach);
  for (std::size_t k = 0; k < outline.ring.size(); ++k) {
    const Point3& p = outline.ring[k];
    grid_->insert(k, p.x, p.y, p.x, p.y);
  }
}

std::pair<double, double> DeckExtentIndex::lateral_extent(const SpanFrame& frame,
                                                          double curb) const {
  const Point3& o = frame.frame.origin;
  if (!grid_ || !std::isfinite(o.x) || !std::isfinite(o.y) || !binnable(o.x, o.y)) {
    return deck_lateral_extent(*outline_, frame, curb);
  }
  const double r = kReach + 1;
  std::vector<std::size_t> near;
  grid_->visit(grid_cell_range(o.x - r, o.y - r, o.x + r, o.y + r, grid_->cell()),
               [&](std::size_t k) { near.push_back(k); });
  // In outline order, so that equal offsets (+0 and −0) come out as from the whole scan.
  std::sort(near.begin(), near.end());
  Extent extent(frame);
  for (const std::size_t k : near) extent.add(outline_->ring[k]);
  return extent.result(curb);
}

}  // namespace korvane::core
