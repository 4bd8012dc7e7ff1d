#include "carla/terrain/terrain_input.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <compare>
#include <future>
#include <optional>
#include <utility>
#include <variant>

#include "carla/terrain/ground_height.hpp"
#include "carla/terrain/terrain_indexes.hpp"
#include "core/geometry/grid_cells.hpp"
#include "support/fault.hpp"
#include "support/threads.hpp"

namespace korvane::carla {

using core::Point3;
using core::SurfaceOutline;

namespace {

constexpr double kRingSnap = 1e-6;
constexpr double kEdgeLimitFactor = 0.999999999;
// The runs the work is split into for several threads.
constexpr std::size_t kPointsPerRun = 4096;
constexpr std::size_t kLinesPerRun = 64;

struct Trim {
  std::span<const SurfaceOutline> outlines;
  const OutlineIndex& outlines_at;
  const std::optional<EdgeIndex>& edges;
  double limit2;

  bool inside(double x, double y) const {
    return inside_any_outline(outlines, outlines_at, x, y);
  }
  bool near(double x, double y, std::optional<std::pair<std::size_t, std::size_t>> owner = std::nullopt) const {
    return edges && near_outline_edge(*edges, x, y, limit2, owner);
  }
};

// What a run of items made on another thread: its items' results and how many items it
// went through (the stop is asked once per item, on the caller's thread, as one thread asks it).
template <class Made>
struct ItemRun {
  std::size_t begin = 0;
  std::size_t items = 0;
  Made made{};
};

// `make(i, made)` for every i in [0, count), in runs on several threads; each run handed to
// `take(begin, made)` in order on this thread, the counted stop asked once per item first.
// False when stopped.
template <class Made, class Make, class Take>
bool items_in_runs(std::size_t count, std::size_t run_size, support::Cancellation* cancellation,
                   const Make& make, const Take& take) {
  bool stopped = false;
  support::runs_in_order<ItemRun<Made>>(
      count, run_size,
      [&](std::size_t begin, std::size_t end) {
        ItemRun<Made> run{begin, end - begin, {}};
        for (std::size_t i = begin; i < end; ++i) make(i, run.made);
        return run;
      },
      [&](ItemRun<Made>& run) {
        take(run.begin, run.made);
        for (std::size_t i = 0; i < run.items; ++i) {
          if (cancellation && cancellation->stop_requested()) {
            stopped = true;
            return false;
          }
        }
        return true;
      });
  return !stopped;
}

// Each point replaced by the line vertex it snaps to, or registered as a new one; then the
// points equal to the one before them removed (a ring's first is not compared with its last).
// Stops early, the lines left part done and false returned, once `cancellation` says stop
// (asked line by line).
bool register_vertices(std::vector<std::vector<Point3>>& lines, std::size_t ring_count,
                       VertexIndex& index, std::vector<Point3>& line_vertices,
                       support::Cancellation* cancellation) {
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (cancellation && cancellation->stop_requested()) return false;
    const double limit = l < ring_count ? kRingSnap : kLineVertexReach;
    std::vector<Point3>& line = lines[l];
    for (Point3& p : line) {
      if (const auto snap = find_snap_vertex(index, line_vertices, p.x, p.y, limit)) {
        p = line_vertices[*snap];
        continue;
      }
      const std::size_t k = line_vertices.size();
      line_vertices.push_back(p);
      insert_vertex(index, {VertexKind::LineVertex, k}, p.x, p.y);
    }
    line.erase(std::unique(line.begin(), line.end()), line.end());
  }
  return true;
}

// The registered line vertices strictly inside segment a → b, in order along it, each once;
// ground points that close to it added to `dropped`.
void vertices_on_segment(const Point3& a, const Point3& b, const VertexIndex& index,
                         std::span<const Point3> line_vertices, std::span<const Point3> ground,
                         std::vector<std::size_t>& dropped, std::vector<Point3>& out) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  const double tol = std::fmin(0.01 * len, kLineVertexReach);
  if (!(tol > 0) || !std::isfinite(len)) return;
  const double len2 = len * len;
  // The cells that may hold a point within `tol` of the segment, each once: column by column,
  // those the segment's stretch over the column (widened by `margin`) reaches within `margin`.
  // Only whether a point passes the tests below decides what is found, so any cells holding
  // every such point find the same; the margin keeps rounding on the safe side.
  const double scale = std::fmax(std::fmax(std::fabs(a.x), std::fabs(b.x)),
                                 std::fmax(std::fabs(a.y), std::fabs(b.y)));
  const double margin = tol + 1e-7 * (1.0 + scale);
  const std::int64_t first_column =
      core::grid_cell_index(std::fmin(a.x, b.x) - margin, kVertexCell);
  const std::int64_t last_column =
      core::grid_cell_index(std::fmax(a.x, b.x) + margin, kVertexCell);
  std::vector<std::pair<double, std::size_t>> found;
  const auto visit_column = [&](std::int64_t i, const auto& visit) {
    double t0 = 0;
    double t1 = 1;
    if (dx != 0) {
      const double left = static_cast<double>(i) * kVertexCell - margin;
      const double right = static_cast<double>(i + 1) * kVertexCell + margin;
      t0 = (left - a.x) / dx;
      t1 = (right - a.x) / dx;
      if (t0 > t1) std::swap(t0, t1);
      t0 = std::fmax(t0, 0.0);
      t1 = std::fmin(t1, 1.0);
      if (!(t0 <= t1)) return;
    }
    const double y0 = a.y + t0 * dy;
    const double y1 = a.y + t1 * dy;
    const std::int64_t j0 = core::grid_cell_index(std::fmin(y0, y1) - margin, kVertexCell);
    const std::int64_t j1 = core::grid_cell_index(std::fmax(y0, y1) + margin, kVertexCell);
    index.visit({i, i, j0, j1}, visit);
  };
  for (std::int64_t i = first_column;; ++i) {
    visit_column(i, [&](const VertexRef& item) {
      const bool line_vertex = item.kind == VertexKind::LineVertex;
      const Point3& p = line_vertex ? line_vertices[item.index] : ground[item.index];
      const double px = p.x - a.x, py = p.y - a.y;
      const double t = (px * dx + py * dy) / len2;
      if (!(t > 0 && t < 1)) return;
      if (!(std::fabs(px * dy - py * dx) / len < tol)) return;
      if (p == a || p == b) return;
      if (line_vertex) {
        found.emplace_back(t, item.index);
      } else {
        dropped.push_back(item.index);
      }
    });
    if (i == last_column) break;
  }
  std::sort(found.begin(), found.end(), [](const auto& l, const auto& r) {
    const auto order = std::strong_order(l.first, r.first);
    if (order != 0) return order < 0;
    return l.second < r.second;
  });
  for (std::size_t k = 0; k < found.size(); ++k) {
    if (k > 0 && found[k].second == found[k - 1].second) continue;
    out.push_back(line_vertices[found[k].second]);
  }
}

}  // namespace

RingsAhead::RingsAhead(std::span<const SurfaceOutline> outlines,
                       support::Cancellation* cancellation)
    : relay_(std::make_shared<support::StopRelay>(cancellation)),
      own_(std::make_unique<support::Cancellation>(relay_->check())) {
  made_ = std::async(support::beside_launch(), [outlines, own = own_.get()] {
    RegisteredRings rings;
    rings.lines.reserve(outlines.size());
    for (const SurfaceOutline& outline : outlines) rings.lines.push_back(outline.ring);
    rings.complete =
        register_vertices(rings.lines, rings.lines.size(), rings.index, rings.vertices, own);
    return rings;
  });
}

// The work, when it runs on a thread, ends at its next check; a deferred one never runs.
RingsAhead::~RingsAhead() { relay_->raise(); }

RegisteredRings RingsAhead::take() {
  // While it is waited for, the caller's stop is asked and passed on.
  while (made_.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout) {
    relay_->ask();
  }
  return made_.get();
}

TerrainInput prepare_terrain_input(std::span<const SurfaceOutline> outlines,
                                   const GroundSource* ground, double clearance,
                                   support::Cancellation* cancellation) {
  return prepare_terrain_input(outlines, outline_indexes(outlines, clearance), ground, clearance,
                               cancellation);
}

TerrainInput prepare_terrain_input(std::span<const SurfaceOutline> outlines,
                                   const OutlineIndexes& indexes, const GroundSource* ground,
                                   double clearance, support::Cancellation* cancellation,
                                   RingsAhead* rings) {
  const auto stop = [cancellation] { return cancellation && cancellation->stop_requested(); };
  TerrainInput input;
  // 1. Indexes.

  const Trim trim{outlines, indexes.outlines, indexes.edges,
                  clearance * clearance * kEdgeLimitFactor};

  const auto* grid_ground = ground ? std::get_if<core::HeightGrid>(ground) : nullptr;
  const auto* tin_ground = ground ? std::get_if<TinGround>(ground) : nullptr;
  KORVANE_ASSERT(rings == nullptr || tin_ground == nullptr,
                 "rings registered beforehand leave out the TIN ground's lines");

  // 4. Lines, made first: the rings, then the TIN lines in runs off the surfaces and their
  // clearance.
  std::vector<std::vector<Point3>> lines;
  if (!rings) {
    for (const SurfaceOutline& outline : outlines) lines.push_back(outline.ring);
  }
  const std::size_t ring_count = outlines.size();
  if (tin_ground) {
    for (const std::vector<Point3>& line : tin_ground->lines) {
      std::vector<Point3> run;
      for (const Point3& p : line) {
        if (trim.inside(p.x, p.y) || trim.near(p.x, p.y)) {
          if (!run.empty()) lines.push_back(std::move(run));
          run.clear();
          continue;
        }
        run.push_back(p);
      }
      if (!run.empty()) lines.push_back(std::move(run));
    }
  }

  // 5. Shared vertices. They ask the lines alone: with a thread to spare they are found
  // beside steps 2 and 3 (asking no stop there), else after them here.
  VertexIndex index = vertex_index();
  std::vector<Point3> line_vertices;
  std::future<void> registered;
  if (!rings && support::thread_count() > 1) {
    registered = std::async(support::beside_launch(), [&] {
      register_vertices(lines, ring_count, index, line_vertices, nullptr);
    });
  }

  // 2. Ground points from the source, with their own heights.
  const auto offer = [&](const Point3& p, std::vector<Point3>& kept) {
    if (!trim.inside(p.x, p.y) && !trim.near(p.x, p.y)) kept.push_back(p);
  };
  const auto keep = [&](std::size_t, std::vector<Point3>& kept) {
    input.ground.insert(input.ground.end(), kept.begin(), kept.end());
  };
  if (grid_ground) {
    const core::HeightGrid& grid = *grid_ground;
    const auto node = [&](std::size_t k, std::vector<Point3>& kept) { offer(grid.node(k), kept); };
    if (!items_in_runs<std::vector<Point3>>(grid.node_count(), kPointsPerRun, cancellation, node,
                                            keep)) {
      return input;
    }
  } else if (tin_ground) {
    const auto node = [&](std::size_t k, std::vector<Point3>& kept) {
      offer(tin_ground->nodes[k], kept);
    };
    if (!items_in_runs<std::vector<Point3>>(tin_ground->nodes.size(), kPointsPerRun,
                                            cancellation, node, keep)) {
      return input;
    }
  }

  // 3. Verge points, with the ground's heights.
  const auto verges = [&](std::size_t k, std::vector<Point3>& kept) {
    for (const core::RingValue& verge : outlines[k].vertex_values) {
      const Point3& q = verge.value;
      if (trim.inside(q.x, q.y)) continue;
      const std::pair<std::size_t, std::size_t> owner{k, verge.ring_index};
      if (trim.near(q.x, q.y, owner)) continue;
      kept.push_back({q.x, q.y, ground_height_at(ground, q.x, q.y).value_or(q.z)});
    }
  };
  if (!items_in_runs<std::vector<Point3>>(outlines.size(), kLinesPerRun, cancellation, verges,
                                          keep)) {
    return input;
  }

  if (rings) {
    RegisteredRings made = rings->take();
    if (!made.complete) return input;
    lines = std::move(made.lines);
    index = std::move(made.index);
    line_vertices = std::move(made.vertices);
  } else if (registered.valid()) {
    registered.get();
  } else {
    register_vertices(lines, ring_count, index, line_vertices, cancellation);
  }
  input.lines = std::move(lines);
  input.ring_count = ring_count;
  if (cancellation && cancellation->stop_requested_now()) return input;

  // 6. Ground points near a line vertex go; the others are indexed.
  // (Whether a point is near asks the line vertices alone, so it is asked first, in runs on
  // several threads; the kept points are then indexed here in order.)
  std::vector<bool> dropped(input.ground.size(), false);
  const auto near = [&](std::size_t g, std::vector<char>& made) {
    const Point3& p = input.ground[g];
    made.push_back(near_line_vertex(index, line_vertices, p.x, p.y) ? 1 : 0);
  };
  const auto mark = [&](std::size_t begin, std::vector<char>& made) {
    for (std::size_t k = 0; k < made.size(); ++k) dropped[begin + k] = made[k] != 0;
  };
  if (!items_in_runs<std::vector<char>>(input.ground.size(), kPointsPerRun, cancellation, near,
                                        mark)) {
    return input;
  }
  for (std::size_t g = 0; g < input.ground.size(); ++g) {
    const Point3& p = input.ground[g];
    if (!dropped[g]) insert_vertex(index, {VertexKind::GroundPoint, g}, p.x, p.y);
    if (stop()) return input;
  }

  // 7. Line vertices lying on a segment are inserted into it.
  // Each run of lines made on a thread of its own: the new lines, and the ground points to drop.
  struct OnSegments {
    std::vector<std::vector<Point3>> lines;
    std::vector<std::size_t> dropped;
  };
  const auto on_segments = [&](std::size_t l, OnSegments& made) {
    const std::vector<Point3>& line = input.lines[l];
    std::vector<Point3>& out = made.lines.emplace_back();
    const std::size_t n = line.size();
    if (n < 2) {
      out = line;
      return;
    }
    const bool ring = l < input.ring_count;
    const std::size_t segments = ring ? n : n - 1;
    out.reserve(n);
    for (std::size_t s = 0; s < segments; ++s) {
      const Point3& a = line[s];
      const Point3& b = line[(s + 1) % n];
      out.push_back(a);
      vertices_on_segment(a, b, index, line_vertices, input.ground, made.dropped, out);
    }
    if (!ring) out.push_back(line.back());
  };
  const auto take_lines = [&](std::size_t begin, OnSegments& made) {
    for (std::size_t k = 0; k < made.lines.size(); ++k) {
      input.lines[begin + k] = std::move(made.lines[k]);
    }
    for (const std::size_t g : made.dropped) dropped[g] = true;
  };
  if (!items_in_runs<OnSegments>(input.lines.size(), kLinesPerRun, cancellation, on_segments,
                                 take_lines)) {
    return input;
  }

  // 8. The dropped ground points go.
  std::size_t kept = 0;
  for (std::size_t g = 0; g < input.ground.size(); ++g) {
    if (!dropped[g]) input.ground[kept++] = input.ground[g];
  }
  input.ground.resize(kept);
  return input;
}

}  // namespace korvane::carla
