/*
 * Finds how far each profile sample stands above or below the ground once nearby embankments and
 * cuttings are counted, and which structure it therefore needs. Road edges and the samples of
 * other profiles go into two grid indexes; clearance_of searches both round a sample and class_of
 * turns the result into a class. The answer feeds back on itself, because a sample carried by a
 * structure makes no earthwork for its neighbours. Masks hold that expectation, and
 * settled_classification classifies again until they stop changing.
 */
#include "environment/motorway/classify_samples.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "core/geometry/spatial_grid.hpp"
#include "environment/land/road_outline.hpp"
#include "environment/motorway/densify_polyline.hpp"
#include "environment/motorway/plan_direction.hpp"
#include "support/fault.hpp"

namespace korvane::environment {

namespace {

// With the 3 × 3 cell lookup this finds every point within 80 m in x and in y; a smaller cell
// would shorten that reach.
constexpr double kNeighbourCell = 80.0;   // m
constexpr double kAlongReach = 3.0;       // m along the neighbour's line
constexpr double kAcrossReach = 80.0;     // m across it, beyond its half-width
constexpr double kFillSlope = 1.8;        // m across per m of height
constexpr double kCutSlope = 1.2;
constexpr double kOffGround = 0.3;        // m: points nearer the ground shape nothing

// Earthwork points by their 80 m cell.
class NeighbourIndex {
 public:
  explicit NeighbourIndex(std::vector<EarthworkPoint> points)
      : points_(std::move(points)), grid_(kNeighbourCell) {
    // The grid stores each point as a 32-bit index, so a longer list would wrap round and lead
    // visits to the wrong points.
    KORVANE_ASSERT(points_.size() < std::numeric_limits<std::uint32_t>::max(),
                   "earthwork points are counted in 32 bits");
    for (std::size_t k = 0; k < points_.size(); ++k) {
      const EarthworkPoint& p = points_[k];
      grid_.insert(static_cast<std::uint32_t>(k), p.x, p.y, p.x, p.y);
    }
  }

  // Calls visit(point) for the points of the 3 × 3 cells round the cell of (x, y).
  template <class F>
  void visit_around(double x, double y, F&& visit) const {
    const std::int64_t i = core::grid_cell_index(x, kNeighbourCell);
    const std::int64_t j = core::grid_cell_index(y, kNeighbourCell);
    // Stops at the end of the integer range, where stepping further would be signed overflow and
    // undefined.
    const auto less = [](std::int64_t v) {
      return v == std::numeric_limits<std::int64_t>::min() ? v : v - 1;
    };
    const auto more = [](std::int64_t v) {
      return v == std::numeric_limits<std::int64_t>::max() ? v : v + 1;
    };
    grid_.visit(core::CellRange{less(i), more(i), less(j), more(j)},
                [&](std::uint32_t k) { visit(points_[k]); });
  }

 private:
  // The grid holds positions in this list, so the list must not be reordered or shortened after
  // construction.
  std::vector<EarthworkPoint> points_;
  core::CellGrid<std::uint32_t> grid_;
};

// Exactly 0.3 m counts as off the ground; a height that is not a number does not, which keeps such
// points out of both indexes.
bool off_ground(double height) { return std::fabs(height) >= kOffGround; }

NeighbourIndex edge_index(std::span<const EarthworkPoint> edge_points) {
  std::vector<EarthworkPoint> kept;
  for (const EarthworkPoint& p : edge_points) {
    if (off_ground(p.height)) kept.push_back(p);
  }
  return NeighbourIndex(std::move(kept));
}

// A sample without a mask entry counts as not masked, so short or empty masks are accepted and
// leave its earthwork in place.
bool masked(const std::vector<std::vector<bool>>& masks, std::size_t p, std::size_t i) {
  return p < masks.size() && i < masks[p].size() && masks[p][i];
}

NeighbourIndex profile_index(std::span<const CorridorProfile> profiles,
                             const std::vector<std::vector<bool>>& masks) {
  std::vector<EarthworkPoint> points;
  for (std::size_t p = 0; p < profiles.size(); ++p) {
    const CorridorProfile& profile = profiles[p];
    for (std::size_t i = 0; i < profile.stations.size(); ++i) {
      const core::Point3& at = profile.points[i];
      const double height = at.z - profile.ground[i];
      // A masked sample is expected on a bridge or in a tunnel, and one on a structure already is;
      // counting either would raise a bank or sink a cutting that is not there.
      if (masked(masks, p, i) || profile.on_structure[i] || !off_ground(height)) continue;
      // The values follow the field order of EarthworkPoint, where most fields are plain doubles,
      // so a swap would compile unnoticed. The source is the profile's index, by which
      // clearance_of passes over a road's own points.
      points.push_back({profile.tangents[i].first, profile.tangents[i].second, p, at.x, at.y,
                        at.z, profile.half_widths[i], height});
    }
  }
  return NeighbourIndex(std::move(points));
}

// The clearance of sample i of profile p over the ground its neighbours make.
double clearance_of(const CorridorProfile& profile, std::size_t p, std::size_t i,
                    const NeighbourIndex& edges, const NeighbourIndex& others) {
  const core::Point3& at = profile.points[i];
  // lo is the ground as raised by banks and hi the ground as lowered by cuttings; both start from
  // the bare ground and move apart as neighbours are visited.
  double lo = profile.ground[i];
  double hi = lo;
  const auto shape = [&](const EarthworkPoint& item) {
    if (item.source == p) return;
    const double dx = at.x - item.x;
    const double dy = at.y - item.y;
    // The dot product with the unit direction is the distance along the neighbour's line, and the
    // cross product below is the distance sideways. For direction (1, 0), dx 2, dy 14 and
    // half-width 5, the sample is 2 m along and 14 − 5 = 9 m across. Over the neighbour's own
    // width the distance across is 0.
    if (std::fabs(dx * item.tx + dy * item.ty) > kAlongReach) return;
    const double across = std::max(std::fabs(item.tx * dy - item.ty * dx) - item.half_width, 0.0);
    if (across > kAcrossReach) return;
    if (item.height > 0) {
      // A bank top at z 10 that is 9 m away across reaches down to 10 − 9 / 1.8 = 5 here; the
      // highest such bank wins.
      lo = std::max(lo, item.z - across / kFillSlope);
    } else {
      // A cutting floor at z −6 that is 6 m away across rises to −6 + 6 / 1.2 = −1 here. The
      // height cannot be 0 in this branch, as points that near the ground are not indexed.
      hi = std::min(hi, item.z + across / kCutSlope);
    }
  };
  edges.visit_around(at.x, at.y, shape);
  others.visit_around(at.x, at.y, shape);
  // Positive above the raised ground, otherwise the depth below the lowered ground, never above 0.
  // With bare ground at 0 and lo at 5, a sample at z 12 has 7 m of clearance, while one at z 3
  // lies inside the bank and gets 0.
  return lo < at.z ? at.z - lo : std::min(at.z - hi, 0.0);
}

SampleClass class_of(const CorridorProfile& profile, std::size_t i, double clearance) {
  // The order matters: an existing structure settles the class first, then water gives a bridge
  // whatever the clearance, and only dry samples are tested for depth.
  if (profile.on_structure[i]) return SampleClass::OnStructure;
  if (profile.over_water[i] || clearance > kBridgeStartHeight) return SampleClass::NeedsBridge;
  if (clearance < -kTunnelStartDepth) return SampleClass::NeedsTunnel;
  return SampleClass::Earthwork;
}

std::vector<std::vector<ClassifiedSample>> classify_with(
    std::span<const CorridorProfile> profiles, const NeighbourIndex& edges,
    const std::vector<std::vector<bool>>& masks) {
  // Built from all profiles before any sample is classified, so the result does not depend on the
  // order of the profiles.
  const NeighbourIndex others = profile_index(profiles, masks);
  std::vector<std::vector<ClassifiedSample>> out;
  out.reserve(profiles.size());
  for (std::size_t p = 0; p < profiles.size(); ++p) {
    const CorridorProfile& profile = profiles[p];
    std::vector<ClassifiedSample> samples;
    samples.reserve(profile.stations.size());
    for (std::size_t i = 0; i < profile.stations.size(); ++i) {
      const double clearance = clearance_of(profile, p, i, edges, others);
      samples.push_back({profile.stations[i], clearance, class_of(profile, i, clearance)});
    }
    out.push_back(std::move(samples));
  }
  return out;
}

void append_edge(std::span<const core::Point3> edge, std::size_t source,
                 const GroundModel& ground, std::vector<EarthworkPoint>& out) {
  auto dense = densify_polyline(edge);
  // An edge that cannot be densified or has no points adds no earthwork; the other edges still
  // count.
  if (!dense.ok() || dense->empty()) return;
  const std::vector<core::Point3>& points = *dense;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PlanDirection t = plan_direction_at(points, i);
    const core::Point3& p = points[i];
    // The half-width is 0 because the point already lies on the side of the road, so the slope
    // starts right there.
    out.push_back({t.x, t.y, source, p.x, p.y, p.z, 0.0,
                   p.z - ground_height_at(ground, p.x, p.y)});
  }
}

}  // namespace

std::vector<EarthworkPoint> road_edge_points(const core::Map& map,
                                             std::span<const CorridorProfile> profiles,
                                             const GroundModel& ground) {
  std::unordered_set<std::string_view> profiled;
  for (const CorridorProfile& profile : profiles) profiled.insert(profile.road.text());
  std::vector<EarthworkPoint> out;
  std::size_t counter = 0;
  for (const core::Road& road : map.roads) {
    // Profiled roads take part through profile_index, which can leave out masked samples. Their
    // edges would carry a different source here and so count as neighbours of their own road.
    if (road.junction || profiled.contains(road.id.text())) continue;
    // Numbers go on after the profile indexes, so no edge point is taken for a profile's own: with
    // 3 profiles the first road gets 3 and the next 4.
    const std::size_t source = profiles.size() + counter++;
    for (const RoadEdges& piece : road_outline(map, road)) {
      append_edge(piece.left, source, ground, out);
      append_edge(piece.right, source, ground, out);
    }
  }
  return out;
}

std::vector<std::vector<bool>> first_masks(std::span<const CorridorProfile> profiles) {
  std::vector<std::vector<bool>> masks;
  masks.reserve(profiles.size());
  for (const CorridorProfile& profile : profiles) {
    std::vector<bool> mask(profile.stations.size(), false);
    for (std::size_t i = 0; i < mask.size(); ++i) {
      const double h = profile.points[i].z - profile.ground[i];
      // Measured from the bare ground with the lower end limits, so it flags more than the start
      // limits would: a dry sample 6 m up is flagged although a bridge starts above 8 m. That
      // matters because a flag missing here is never added later.
      mask[i] = !profile.on_structure[i] &&
                (h > kBridgeEndHeight || profile.over_water[i] || h < -kTunnelEndDepth);
    }
    masks.push_back(std::move(mask));
  }
  return masks;
}

std::vector<std::vector<ClassifiedSample>> classify_profile_samples(
    std::span<const CorridorProfile> profiles, std::span<const EarthworkPoint> edge_points,
    const std::vector<std::vector<bool>>& masks) {
  return classify_with(profiles, edge_index(edge_points), masks);
}

std::vector<std::vector<ClassifiedSample>> settled_classification(
    const core::Map& map, std::span<const CorridorProfile> profiles, const GroundModel& ground) {
  const NeighbourIndex edges = edge_index(road_edge_points(map, profiles, ground));
  std::vector<std::vector<bool>> masks = first_masks(profiles);
  while (true) {
    // Every profile is classified with the same masks, which change only after the whole pass.
    std::vector<std::vector<ClassifiedSample>> classified = classify_with(profiles, edges, masks);
    bool settled = true;
    for (std::size_t p = 0; p < profiles.size(); ++p) {
      const std::vector<bool> kept = structure_sample_mask(classified[p]);
      std::vector<bool>& mask = masks[p];
      const std::size_t n = std::min(mask.size(), kept.size());
      std::vector<bool> next(n);
      // A flag survives only if it was set before and its sample still lies in a structure range.
      // Since none comes back, every unsettled pass shrinks a mask and the loop must end.
      for (std::size_t i = 0; i < n; ++i) next[i] = mask[i] && kept[i];
      if (next != mask) {
        settled = false;
        mask = std::move(next);
      }
    }
    // No mask changed in this pass, so the classification returned was made with the final masks.
    if (settled) return classified;
  }
}

}  // namespace korvane::environment
