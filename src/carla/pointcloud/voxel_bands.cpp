#include "carla/pointcloud/voxel_bands.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "core/mesh/mesh_check.hpp"
#include "support/fault.hpp"

namespace korvane::carla {

using core::Mesh;
using core::Point3;

double triangle_steps(const Point3& a, const Point3& b, const Point3& c, double spacing) {
  double longest = 0;
  for (double edge : {core::distance(a, b), core::distance(b, c), core::distance(c, a)}) {
    if (!std::isnan(edge)) longest = std::max(longest, edge);
  }
  return std::max(1.0, std::ceil(longest / spacing));
}

namespace {

using Key3 = std::array<std::int64_t, 3>;

bool same(const Key3& l, const Key3& r) { return l[0] == r[0] && l[1] == r[1] && l[2] == r[2]; }

// The voxels met so far. Those inside a box of voxels given for it are bits of one array, read
// and set where neighbouring samples lie near each other; the rest are keys in a table, open
// addressing with linear probing, grown to twice its size when 7 in 10 of its slots are taken.
// A slot holds its key and whether it is taken, so that a probe reads one place. Few arrays, so
// that millions of keys go at once when they go (a stop is not held up by freeing them one by
// one).
class VoxelSet {
 public:
  // A set whose table is sized for about `expected` keys.
  explicit VoxelSet(std::uint64_t expected) {
    while (bits_ < 30 && (std::uint64_t{7} << bits_) < 10 * expected) ++bits_;
    slots_.assign(std::size_t{1} << bits_, Slot{});
  }

  // The voxels from `low` on, `size` of them along x, y and z, kept as bits.
  void use_box(const Key3& low, const std::array<std::uint64_t, 3>& size) {
    low_ = low;
    size_of_box_ = size;
    marks_.assign(static_cast<std::size_t>((size[0] * size[1] * size[2] + 63) / 64), 0);
  }

  // Whether the key was not in the set yet.
  [[gnu::always_inline]] bool insert(const Key3& key) {
    if (!marks_.empty()) {
      const std::uint64_t dx = offset(key[0], low_[0]);
      const std::uint64_t dy = offset(key[1], low_[1]);
      const std::uint64_t dz = offset(key[2], low_[2]);
      if (dx < size_of_box_[0] && dy < size_of_box_[1] && dz < size_of_box_[2]) {
        const std::uint64_t i = (dx * size_of_box_[1] + dy) * size_of_box_[2] + dz;
        std::uint64_t& word = marks_[static_cast<std::size_t>(i >> 6)];
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        if ((word & bit) != 0) return false;
        word |= bit;
        return true;
      }
    }
    return insert_in_table_if_new(key);
  }

 private:
  struct Slot {
    Key3 key{};
    bool taken = false;
  };

  // Kept apart from insert, so that the bits' test stays small enough to go inline where
  // samples are made.
  [[gnu::noinline]] bool insert_in_table_if_new(const Key3& key) {
    if (10 * (size_ + 1) > 7 * slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = slot_of(key);
    while (slots_[slot].taken) {
      if (same(slots_[slot].key, key)) return false;
      slot = (slot + 1) & mask;
    }
    slots_[slot] = Slot{key, true};
    ++size_;
    return true;
  }

  static std::uint64_t offset(std::int64_t value, std::int64_t from) {
    return static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(from);
  }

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
    std::vector<Slot> slots = std::move(slots_);
    ++bits_;
    slots_.assign(std::size_t{1} << bits_, Slot{});
    size_ = 0;
    for (const Slot& slot : slots) {
      if (slot.taken) insert_in_table(slot.key);
    }
  }

  void insert_in_table(const Key3& key) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = slot_of(key);
    while (slots_[slot].taken) slot = (slot + 1) & mask;
    slots_[slot] = Slot{key, true};
    ++size_;
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  int bits_ = 10;
  Key3 low_{};
  std::array<std::uint64_t, 3> size_of_box_{};
  std::vector<std::uint64_t> marks_;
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

// x / spacing as a sample's voxel takes it: a multiplication where the spacing is a power of two
// (the same number, exactly), a division otherwise.
struct VoxelScale {
  explicit VoxelScale(double spacing)
      : spacing(spacing), inverse(1.0 / spacing), exact(power_of_two(spacing, inverse)) {}

  double operator()(double value) const { return exact ? value * inverse : value / spacing; }

  static bool power_of_two(double spacing, double inverse) {
    int exponent = 0;
    return std::isfinite(inverse) && std::frexp(spacing, &exponent) == 0.5;
  }

  double spacing;
  double inverse;
  bool exact;
};

// floor(q) where |q| is known to be at most 2^60: saturating_floor without its range checks.
std::int64_t floor_within_range(double q) {
  const auto truncated = static_cast<std::int64_t>(q);
  return static_cast<double>(truncated) > q ? truncated - 1 : truncated;
}

// The largest |coordinate / spacing| of a triangle whose samples take floor_within_range: far
// enough below 2^60 that rounding cannot carry a sample's past it.
constexpr double kPlainFloorLimit = 1125899906842624.0;  // 2^50

// The rows of one triangle's samples, as sample_triangle takes them: `Exact` when x / spacing
// is a multiplication, `Plain` when every sample's x, y, z / spacing stays within
// kPlainFloorLimit (so the floor needs no checks). Each row's start is worked out once, in
// the same order of operations as a + fu (b - a) + fv (c - a), so the doubles are the same.
template <bool Exact, bool Plain>
void sample_rows(const Point3& a, const Point3& ab, const Point3& ac, std::uint64_t n,
                 const double* steps, const VoxelScale& scale, const VoxelBands& plan,
                 std::int64_t band, const BandReach& reach, VoxelSet& voxels,
                 std::vector<Point3>& kept) {
  const double spacing = scale.spacing;
  const double inverse = scale.inverse;
  const auto key_of = [spacing, inverse](double value) {
    const double q = Exact ? value * inverse : value / spacing;
    return Plain ? floor_within_range(q) : saturating_floor(q);
  };
  const bool whole = plan.whole;
  const int shift = plan.shift;
  const double dn = static_cast<double>(n);
  const double ax = a.x, ay = a.y, az = a.z;
  const double abx = ab.x, aby = ab.y, abz = ab.z;
  const double acx = ac.x, acy = ac.y, acz = ac.z;
  Key3 last{};
  bool any = false;
  for (std::uint64_t u = 0; u <= n; ++u) {
    const double fu = steps[u];
    const double row_x = ax + fu * abx;
    const double row_y = ay + fu * aby;
    const double row_z = az + fu * abz;
    const auto last_v = static_cast<std::int64_t>(n - u);
    const auto [first_v, end_v] = whole ? std::pair<std::int64_t, std::int64_t>{0, last_v}
                                        : row_reach(reach, row_x, acx / dn, last_v);
    for (std::int64_t v = first_v; v <= end_v; ++v) {
      const double fv = steps[v];
      const double x = row_x + fv * acx;
      const std::int64_t kx = key_of(x);
      if (!whole && (kx >> shift) != band) continue;
      const Point3 p{x, row_y + fv * acy, row_z + fv * acz};
      const Key3 key{kx, key_of(p.y), key_of(p.z)};
      // Neighbouring samples often share a voxel: one met just before is no longer new.
      if (any && same(key, last)) continue;
      any = true;
      last = key;
      if (voxels.insert(key)) kept.push_back(p);
    }
  }
}

// The samples of one triangle whose voxel lies in the band (every one when `whole`), each kept
// when its voxel is new. `steps` is scratch for v / n.
void sample_triangle(const Point3& a, const Point3& b, const Point3& c, const VoxelScale& scale,
                     const VoxelBands& plan, std::int64_t band, const BandReach& reach,
                     VoxelSet& voxels, std::vector<Point3>& kept, std::vector<double>& steps) {
  const auto n = static_cast<std::uint64_t>(triangle_steps(a, b, c, scale.spacing));
  const double dn = static_cast<double>(n);
  steps.resize(n + 1);
  for (std::uint64_t i = 0; i <= n; ++i) steps[i] = static_cast<double>(i) / dn;
  const Point3 ab{b.x - a.x, b.y - a.y, b.z - a.z};
  const Point3 ac{c.x - a.x, c.y - a.y, c.z - a.z};
  // Every sample lies within the vertices' box but for rounding, so within three times their
  // largest coordinate (the differences and products finite below 1e300).
  bool plain = true;
  for (const Point3* p : {&a, &b, &c}) {
    for (double value : {p->x, p->y, p->z}) {
      const double magnitude = std::abs(value);
      if (!(magnitude <= 1e300 && magnitude / scale.spacing <= kPlainFloorLimit)) plain = false;
    }
  }
  const auto run = [&]<bool Exact, bool Plain>() {
    sample_rows<Exact, Plain>(a, ab, ac, n, steps.data(), scale, plan, band, reach, voxels,
                              kept);
  };
  if (scale.exact) {
    plain ? run.operator()<true, true>() : run.operator()<true, false>();
  } else {
    plain ? run.operator()<false, true>() : run.operator()<false, false>();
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

// The most voxels a band keeps as bits: 8 MiB of them.
constexpr std::uint64_t kMaxBoxVoxels = std::uint64_t{1} << 26;

// The band's voxels within its triangles' reach along y and z kept as bits, when there are
// not too many of them. (A voxel outside the box goes into the table: the box only speeds the
// set up.)
struct VoxelBox {
  Key3 low{};
  std::array<std::uint64_t, 3> size{};
};

std::optional<VoxelBox> band_box(const VoxelBands& plan, std::span<const Mesh> meshes,
                                 const VoxelBand& at, const VoxelScale& scale) {
  if (at.begin == at.end) return std::nullopt;
  double low_y = std::numeric_limits<double>::infinity();
  double high_y = -low_y;
  double low_z = low_y;
  double high_z = -low_y;
  std::size_t mesh = 0;
  for (std::size_t i = at.begin; i < at.end; ++i) {
    const std::uint32_t t = plan.triangles[i];
    while (mesh + 1 < meshes.size() && plan.first_triangle[mesh + 1] <= t) ++mesh;
    const core::Triangle& triangle = meshes[mesh].triangles[t - plan.first_triangle[mesh]];
    for (std::uint32_t v : triangle) {
      const Point3& p = meshes[mesh].positions[v];
      low_y = std::min(low_y, p.y);
      high_y = std::max(high_y, p.y);
      low_z = std::min(low_z, p.z);
      high_z = std::max(high_z, p.z);
    }
  }
  const auto keys = [&](double low, double high) {
    const double margin = std::max(std::abs(low), std::abs(high)) * 1e-12 + 1e-300;
    return std::pair{saturating_floor(scale(low - margin)), saturating_floor(scale(high + margin))};
  };
  const auto [y0, y1] = keys(low_y, high_y);
  const auto [z0, z1] = keys(low_z, high_z);
  const auto span = [](std::int64_t from, std::int64_t to) {
    return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from) + 1;
  };
  const std::uint64_t columns = std::uint64_t{1} << plan.shift;
  const std::uint64_t rows = span(y0, y1);
  const std::uint64_t layers = span(z0, z1);
  if (rows == 0 || layers == 0 || rows > kMaxBoxVoxels || layers > kMaxBoxVoxels ||
      columns * rows > kMaxBoxVoxels || columns * rows * layers > kMaxBoxVoxels) {
    return std::nullopt;
  }
  const auto x0 =
      static_cast<std::int64_t>(static_cast<std::uint64_t>(at.index) << plan.shift);
  return VoxelBox{{x0, y0, z0}, {columns, rows, layers}};
}

// x as an unsigned number in the order of the reals, -0 as 0 (x finite).
std::uint64_t order_key(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x == 0 ? 0.0 : x);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Finite points, no two alike, sorted by `before`. A band's samples lie on the lattices of its
// triangles, so few distinct x are shared by many points: the points are grouped by their x
// (a table of the x met, the groups then put in order), and each group sorted by y and z,
// compared as order_key's integers.
void sort_band(std::vector<Point3>& points) {
  const std::size_t n = points.size();
  constexpr std::size_t kFew = 256;
  if (n < kFew) {
    std::sort(points.begin(), points.end(), before);
    return;
  }
  // Each point's group: the x met, in a table of open addressing (linear probing), grown to
  // twice its size when half its slots are taken.
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t group = 0;  // 0: free, else the group's number + 1
  };
  std::vector<Slot> slots(1024);
  std::vector<std::uint64_t> group_keys;
  std::vector<std::uint32_t> group_of(n);
  const auto slot_of = [&](std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots.size() - 1);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t key = order_key(points[i].x);
    std::size_t at = slot_of(key);
    while (slots[at].group != 0 && slots[at].key != key) at = (at + 1) & (slots.size() - 1);
    if (slots[at].group != 0) {
      group_of[i] = slots[at].group - 1;
    } else {
      group_of[i] = static_cast<std::uint32_t>(group_keys.size());
      group_keys.push_back(key);
      slots[at] = Slot{key, static_cast<std::uint32_t>(group_keys.size())};
      if (2 * group_keys.size() > slots.size()) {
        std::vector<Slot> old(2 * slots.size());
        old.swap(slots);
        for (const Slot& slot : old) {
          if (slot.group == 0) continue;
          std::size_t to = slot_of(slot.key);
          while (slots[to].group != 0) to = (to + 1) & (slots.size() - 1);
          slots[to] = slot;
        }
      }
    }
  }
  // The groups in order of x, each one's points placed after the groups before it.
  const std::size_t groups = group_keys.size();
  std::vector<std::uint32_t> by_x(groups);
  for (std::size_t g = 0; g < groups; ++g) by_x[g] = static_cast<std::uint32_t>(g);
  std::sort(by_x.begin(), by_x.end(),
            [&](std::uint32_t l, std::uint32_t r) { return group_keys[l] < group_keys[r]; });
  std::vector<std::size_t> next(groups, 0);  // a group's count, then where its next point goes
  for (const std::uint32_t g : group_of) ++next[g];
  std::size_t placed = 0;
  for (const std::uint32_t g : by_x) placed += std::exchange(next[g], placed);
  struct Entry {
    std::uint64_t y;
    std::uint64_t z;
    std::uint32_t index;
  };
  std::vector<Entry> entries(n);
  for (std::size_t i = 0; i < n; ++i) {
    entries[next[group_of[i]]++] =
        Entry{order_key(points[i].y), order_key(points[i].z), static_cast<std::uint32_t>(i)};
  }
  // Each group's points by y, then z.
  std::size_t begin = 0;
  for (const std::uint32_t g : by_x) {
    const std::size_t end = next[g];
    if (end - begin > 1) {
      std::sort(entries.begin() + static_cast<std::ptrdiff_t>(begin),
                entries.begin() + static_cast<std::ptrdiff_t>(end),
                [](const Entry& l, const Entry& r) { return l.y != r.y ? l.y < r.y : l.z < r.z; });
    }
    begin = end;
  }
  std::vector<Point3> sorted(n);
  for (std::size_t i = 0; i < n; ++i) sorted[i] = points[entries[i].index];
  points.swap(sorted);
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
        const std::uint32_t vertex = !finite(a) ? t[0] : (!finite(b) ? t[1] : t[2]);
        plan.not_finite =
            core::MeshError::position_not_finite(mesh, vertex, mesh.positions[vertex]);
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
  const VoxelScale scale(plan.spacing);
  const std::optional<VoxelBox> box =
      plan.whole ? std::nullopt : band_box(plan, meshes, plan.bands[band], scale);
  // About as many voxels as a band of a town keeps for each triangle it samples.
  constexpr std::uint64_t kVoxelsPerTriangle = 16;
  VoxelSet voxels(plan.whole || box ? 0
                                    : kVoxelsPerTriangle *
                                          (plan.bands[band].end - plan.bands[band].begin));
  if (box) voxels.use_box(box->low, box->size);
  std::uint64_t work = 0;
  std::vector<double> steps;
  const auto sample = [&](const Mesh& mesh, const core::Triangle& t, std::int64_t index,
                          const BandReach& reach) {
    const Point3& a = mesh.positions[t[0]];
    const Point3& b = mesh.positions[t[1]];
    const Point3& c = mesh.positions[t[2]];
    const auto n = static_cast<std::uint64_t>(triangle_steps(a, b, c, plan.spacing));
    work += (n + 1) * (n + 2) / 2;
    sample_triangle(a, b, c, scale, plan, index, reach, voxels, kept, steps);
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
  if (plan.whole) {
    sort_points(kept, cancellation);
  } else {
    // Finite points, one per voxel, so no two alike: any sort gives the stable one's order.
    sort_band(kept);
  }
  return kept;
}

}  // namespace korvane::carla
