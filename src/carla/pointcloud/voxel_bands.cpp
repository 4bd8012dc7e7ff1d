#include "carla/pointcloud/voxel_bands.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/mesh/mesh_check.hpp"
#include "support/fault.hpp"

namespace korvane::carla {

using core::Mesh;
using core::Point3;

std::int64_t saturating_floor(double q) {
  if (std::isnan(q)) return 0;
  const double f = std::floor(q);
  if (f >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (f < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(f);
}

double triangle_steps(const Point3& a, const Point3& b, const Point3& c, double spacing) {
  double longest = 0;
  for (double edge : {core::distance(a, b), core::distance(b, c), core::distance(c, a)}) {
    if (!std::isnan(edge)) longest = std::max(longest, edge);
  }
  return std::max(1.0, std::ceil(longest / spacing));
}

namespace {

using Key3 = std::array<std::int64_t, 3>;

// The voxels met so far: a set of keys in one array, open addressing with linear probing, grown
// to twice its size when 7 in 10 of its slots are taken. One array, so that millions of keys go
// at once when it goes (a stop is not held up by freeing them one by one).
class VoxelSet {
 public:
  // Whether the key was not in the set yet.
  bool insert(const Key3& key) {
    if (10 * (size_ + 1) > 7 * keys_.size()) grow();
    std::size_t slot = slot_of(key);
    while (taken_[slot]) {
      if (keys_[slot] == key) return false;
      slot = (slot + 1) & (keys_.size() - 1);
    }
    taken_[slot] = true;
    keys_[slot] = key;
    ++size_;
    return true;
  }

 private:
  std::size_t slot_of(const Key3& key) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int64_t part : key) {
      h ^= static_cast<std::uint64_t>(part);
      h *= 1099511628211ull;
      h ^= h >> 29;
    }
    // The high bits of the product, as many as the table has slots for.
    return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
  }

  void grow() {
    std::vector<Key3> keys = std::move(keys_);
    std::vector<bool> taken = std::move(taken_);
    bits_ = keys.empty() ? 10 : bits_ + 1;
    keys_.assign(std::size_t{1} << bits_, Key3{});
    taken_.assign(keys_.size(), false);
    size_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (taken[i]) insert(keys[i]);
    }
  }

  std::vector<Key3> keys_;
  std::vector<bool> taken_;
  std::size_t size_ = 0;
  int bits_ = 0;
};

// Samples (or points) between two askings of the caller's stop check.
constexpr std::uint64_t kSamplesPerAsking = std::uint64_t{1} << 16;

// Whether the caller's check says stop, asked once `work` has passed kSamplesPerAsking since
// the last asking.
bool stop_after(support::Cancellation* cancellation, std::uint64_t& work) {
  if (cancellation == nullptr || work < kSamplesPerAsking) return false;
  work = 0;
  return cancellation->stop_requested_now();
}

bool finite(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The bands (first, last) a triangle's samples can fall in: its x extent widened by more than
// the rounding of a sample's coordinates, through the same floor of x / spacing a sample's
// voxel takes (monotone in x).
std::pair<std::int64_t, std::int64_t> triangle_bands(const Point3& a, const Point3& b,
                                                     const Point3& c, double spacing,
                                                     int shift) {
  const double low = std::min({a.x, b.x, c.x});
  const double high = std::max({a.x, b.x, c.x});
  const double margin = std::max(std::abs(low), std::abs(high)) * 1e-12 + 1e-300;
  return {saturating_floor((low - margin) / spacing) >> shift,
          saturating_floor((high + margin) / spacing) >> shift};
}

// The voxel columns' x range of a band, widened by half a voxel, for skipping samples that
// cannot fall in it; none when the band's edges are not ordinary numbers.
struct BandReach {
  bool bounded = false;
  double low = 0;
  double high = 0;
};

BandReach band_reach(std::int64_t index, int shift, double spacing) {
  constexpr auto kLimit = std::int64_t{1} << 52;
  if (index <= -(kLimit >> shift) || index >= (kLimit >> shift)) return {};
  const double first = static_cast<double>(index * (std::int64_t{1} << shift));
  const double after = first + std::ldexp(1.0, shift);
  const double slack = 0.5 * spacing + 1e-9 * spacing * (std::abs(first) + std::abs(after));
  return {true, first * spacing - slack, after * spacing + slack};
}

// The v of row u whose samples can reach [reach.low, reach.high] along x, widened by a step
// each way: every v, when unbounded. Empty when first > last.
std::pair<std::int64_t, std::int64_t> row_reach(const BandReach& reach, double row_x,
                                                double step_x, std::int64_t last_v) {
  if (!reach.bounded) return {0, last_v};
  if (step_x == 0) {
    if (row_x < reach.low || row_x > reach.high) return {1, 0};
    return {0, last_v};
  }
  double from = (reach.low - row_x) / step_x;
  double to = (reach.high - row_x) / step_x;
  if (from > to) std::swap(from, to);
  if (!(to >= -1.0) || !(from <= static_cast<double>(last_v) + 1.0)) return {1, 0};
  const std::int64_t first = from <= 0 ? 0 : static_cast<std::int64_t>(std::floor(from)) - 1;
  const std::int64_t last = to >= static_cast<double>(last_v)
                                ? last_v
                                : static_cast<std::int64_t>(std::ceil(to)) + 1;
  return {std::max<std::int64_t>(0, first), std::min(last_v, last)};
}

// The samples of one triangle whose voxel lies in the band (every one when `whole`), each kept
// when its voxel is new.
void sample_triangle(const Point3& a, const Point3& b, const Point3& c, double spacing,
                     const VoxelBands& plan, std::int64_t band, const BandReach& reach,
                     VoxelSet& voxels, std::vector<Point3>& kept) {
  const auto n = static_cast<std::uint64_t>(triangle_steps(a, b, c, spacing));
  const double dn = static_cast<double>(n);
  Key3 last{};
  bool any = false;
  for (std::uint64_t u = 0; u <= n; ++u) {
    const double fu = static_cast<double>(u) / dn;
    const auto last_v = static_cast<std::int64_t>(n - u);
    const auto [first_v, end_v] =
        plan.whole ? std::pair<std::int64_t, std::int64_t>{0, last_v}
                   : row_reach(reach, a.x + fu * (b.x - a.x), (c.x - a.x) / dn, last_v);
    for (std::int64_t v = first_v; v <= end_v; ++v) {
      const double fv = static_cast<double>(v) / dn;
      const Point3 p{a.x + fu * (b.x - a.x) + fv * (c.x - a.x),
                     a.y + fu * (b.y - a.y) + fv * (c.y - a.y),
                     a.z + fu * (b.z - a.z) + fv * (c.z - a.z)};
      const Key3 key{saturating_floor(p.x / spacing), saturating_floor(p.y / spacing),
                     saturating_floor(p.z / spacing)};
      if (!plan.whole && (key[0] >> plan.shift) != band) continue;
      // Neighbouring samples often share a voxel: one met just before is no longer new.
      if (any && key == last) continue;
      any = true;
      last = key;
      if (voxels.insert(key)) kept.push_back(p);
    }
  }
}

bool before(const Point3& l, const Point3& r) {
  if (l.x != r.x) return l.x < r.x;
  if (l.y != r.y) return l.y < r.y;
  return l.z < r.z;
}

// Points sorted in a block at a time between two askings of the stop check.
constexpr std::size_t kSortBlock = std::size_t{1} << 17;

// std::stable_sort's order, by `before`, in steps the caller's check is asked between: blocks
// sorted, then merged pairwise, a pair at a time. Told to stop, the points are left unsorted.
void sort_points(std::vector<Point3>& points, support::Cancellation* cancellation) {
  const std::size_t n = points.size();
  const auto stop = [&] { return cancellation != nullptr && cancellation->stop_requested_now(); };
  for (std::size_t lo = 0; lo < n; lo += kSortBlock) {
    if (stop()) return;
    std::stable_sort(points.begin() + lo, points.begin() + std::min(n, lo + kSortBlock), before);
  }
  if (n <= kSortBlock) return;
  std::vector<Point3> merged(n);
  for (std::size_t width = kSortBlock; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      if (stop()) return;
      const auto first = points.begin() + lo;
      const auto middle = points.begin() + std::min(n, lo + width);
      const auto last = points.begin() + std::min(n, lo + 2 * width);
      std::merge(first, middle, middle, last, merged.begin() + lo, before);
    }
    points.swap(merged);
  }
}

}  // namespace

VoxelBands plan_voxel_bands(std::span<const Mesh> meshes, double spacing) {
  for (const Mesh& mesh : meshes) core::require_valid_mesh(mesh);
  VoxelBands plan;
  plan.spacing = spacing;
  while (plan.shift < 40 && std::ldexp(1.0, plan.shift + 1) * spacing <= kBandMetres) {
    ++plan.shift;
  }
  std::uint64_t count = 0;
  for (const Mesh& mesh : meshes) {
    plan.first_triangle.push_back(count);
    count += mesh.triangles.size();
  }
  if (count > std::numeric_limits<std::uint32_t>::max()) {
    support::raise_internal_fault("a point-cloud map of more than 2^32 triangles", __FILE__,
                                  __LINE__);
  }

  // Each triangle's bands, and the bounds of every vertex; a vertex not finite makes the whole
  // map one band.
  std::vector<std::pair<std::int64_t, std::int64_t>> reach;
  reach.reserve(count);
  for (const Mesh& mesh : meshes) {
    for (const core::Triangle& t : mesh.triangles) {
      const Point3& a = mesh.positions[t[0]];
      const Point3& b = mesh.positions[t[1]];
      const Point3& c = mesh.positions[t[2]];
      if (!finite(a) || !finite(b) || !finite(c)) {
        plan.whole = true;
        plan.bands = {VoxelBand{}};
        return plan;
      }
      reach.push_back(triangle_bands(a, b, c, spacing, plan.shift));
      MeshBounds& bounds = plan.bounds;
      for (const Point3* p : {&a, &b, &c}) {
        bounds.min_x = bounds.empty ? p->x : std::min(bounds.min_x, p->x);
        bounds.max_x = bounds.empty ? p->x : std::max(bounds.max_x, p->x);
        bounds.min_y = bounds.empty ? p->y : std::min(bounds.min_y, p->y);
        bounds.max_y = bounds.empty ? p->y : std::max(bounds.max_y, p->y);
        bounds.empty = false;
      }
    }
  }

  // The bands some triangle reaches: the triangles' ranges joined where they touch, numbered
  // on from one joined range to the next.
  std::vector<std::pair<std::int64_t, std::int64_t>> joined = reach;
  std::sort(joined.begin(), joined.end());
  std::size_t kept = 0;
  for (const auto& range : joined) {
    // Whether the range overlaps the last joined one or starts right after it.
    const bool joins = kept > 0 && (range.first <= joined[kept - 1].second ||
                                    range.first - 1 == joined[kept - 1].second);
    if (joins) {
      joined[kept - 1].second = std::max(joined[kept - 1].second, range.second);
    } else {
      joined[kept++] = range;
    }
  }
  joined.resize(kept);
  std::vector<std::size_t> numbered(joined.size() + 1, 0);
  for (std::size_t i = 0; i < joined.size(); ++i) {
    numbered[i + 1] =
        numbered[i] + static_cast<std::size_t>(joined[i].second - joined[i].first) + 1;
  }
  const auto number_of = [&](std::int64_t band) {
    const auto after = std::upper_bound(
        joined.begin(), joined.end(), band,
        [](std::int64_t b, const std::pair<std::int64_t, std::int64_t>& r) { return b < r.first; });
    const auto i = static_cast<std::size_t>(after - joined.begin()) - 1;
    return numbered[i] + static_cast<std::size_t>(band - joined[i].first);
  };

  // Each band's triangles, in sampling order.
  std::vector<std::size_t> starts(numbered.back() + 1, 0);
  std::vector<std::size_t> firsts(reach.size());
  for (std::size_t t = 0; t < reach.size(); ++t) {
    firsts[t] = number_of(reach[t].first);
    const auto bands = static_cast<std::size_t>(reach[t].second - reach[t].first) + 1;
    for (std::size_t i = 0; i < bands; ++i) ++starts[firsts[t] + i + 1];
  }
  for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  plan.triangles.resize(starts.back());
  std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t t = 0; t < reach.size(); ++t) {
    const auto bands = static_cast<std::size_t>(reach[t].second - reach[t].first) + 1;
    for (std::size_t i = 0; i < bands; ++i) {
      plan.triangles[next[firsts[t] + i]++] = static_cast<std::uint32_t>(t);
    }
  }
  for (std::size_t r = 0; r < joined.size(); ++r) {
    for (std::int64_t band = joined[r].first;; ++band) {
      const std::size_t i = numbered[r] + static_cast<std::size_t>(band - joined[r].first);
      plan.bands.push_back(VoxelBand{band, starts[i], starts[i + 1]});
      if (band == joined[r].second) break;
    }
  }
  return plan;
}

std::vector<Point3> band_voxel_points(const VoxelBands& plan, std::span<const Mesh> meshes,
                                      std::size_t band, support::Cancellation* cancellation) {
  std::vector<Point3> kept;
  VoxelSet voxels;
  std::uint64_t work = 0;
  const auto sample = [&](const Mesh& mesh, const core::Triangle& t, std::int64_t index,
                          const BandReach& reach) {
    const Point3& a = mesh.positions[t[0]];
    const Point3& b = mesh.positions[t[1]];
    const Point3& c = mesh.positions[t[2]];
    const auto n = static_cast<std::uint64_t>(triangle_steps(a, b, c, plan.spacing));
    work += (n + 1) * (n + 2) / 2;
    sample_triangle(a, b, c, plan.spacing, plan, index, reach, voxels, kept);
  };
  if (plan.whole) {
    for (const Mesh& mesh : meshes) {
      for (const core::Triangle& t : mesh.triangles) {
        if (stop_after(cancellation, work)) return kept;
        sample(mesh, t, 0, BandReach{});
      }
    }
  } else {
    const VoxelBand& at = plan.bands[band];
    const BandReach reach = band_reach(at.index, plan.shift, plan.spacing);
    std::size_t mesh = 0;
    for (std::size_t i = at.begin; i < at.end; ++i) {
      if (stop_after(cancellation, work)) return kept;
      const std::uint32_t t = plan.triangles[i];
      while (mesh + 1 < meshes.size() && plan.first_triangle[mesh + 1] <= t) ++mesh;
      sample(meshes[mesh], meshes[mesh].triangles[t - plan.first_triangle[mesh]], at.index,
             reach);
    }
  }
  sort_points(kept, cancellation);
  return kept;
}

}  // namespace korvane::carla
