// TIN surfaces and their breaklines: triangles that neither overlap in plan nor fold, the
// site a surface names, breaklines through nodes along edges, and every breakline's surface.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/index_grid.hpp"
#include "core/geometry/rings.hpp"
#include "core/validation/feature_issues.hpp"
#include "core/validation/land_checks.hpp"
#include "core/validation/listing_index.hpp"
#include "core/validation/tin_edges.hpp"
#include "support/counts.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

// About one triangle per cell: the root of the plan box's area per triangle, at least 1 m.
double cell_size(const Tin& tin) {
  // Starts inside out, so the first coordinate that is a number sets both bounds.
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = min_x;
  double max_x = -min_x;
  double max_y = -min_x;
  bool seen_x = false;
  bool seen_y = false;
  for (const Point3& p : tin.nodes) {
    // NaN is left out of the box, and x and y are judged separately, so a node with one bad
    // coordinate still gives its other one.
    if (!std::isnan(p.x)) {
      seen_x = true;
      min_x = std::min(min_x, p.x);
      max_x = std::max(max_x, p.x);
    }
    if (!std::isnan(p.y)) {
      seen_y = true;
      min_y = std::min(min_y, p.y);
      max_y = std::max(max_y, p.y);
    }
  }
  if (!seen_x || !seen_y) return 1.0;
  // At least 1, so that a surface without triangles does not divide by zero.
  const double triangles = std::max(static_cast<double>(tin.triangles.size()), 1.0);
  // A box of 200 m by 100 m with 800 triangles gives 25 m² each, so cells of 5 m.
  const double cell = std::sqrt((max_x - min_x) * (max_y - min_y) / triangles);
  return cell >= 1.0 ? cell : 1.0;  // a result that is not a number gives 1 as well
}

PlanPoint plan(const Point3& p) { return {p.x, p.y}; }

// A null `cancellation` means that the work cannot be stopped.
bool stopped(support::Cancellation* cancellation) {
  return cancellation && cancellation->stop_requested();
}

// std::fmin and std::fmax pass over a NaN when the other value is a number, so one bad node does
// not spoil the whole box.
std::array<double, 4> edge_box(const Tin& tin, const TinEdge& e) {
  const Point3& p = tin.nodes[e.first];
  const Point3& q = tin.nodes[e.second];
  return {std::fmin(p.x, q.x), std::fmin(p.y, q.y), std::fmax(p.x, q.x), std::fmax(p.y, q.y)};
}

std::array<double, 4> triangle_box(const Tin& tin, const TinTriangle& t) {
  const Point3& a = tin.nodes[t[0]];
  const Point3& b = tin.nodes[t[1]];
  const Point3& c = tin.nodes[t[2]];
  return {std::fmin(a.x, std::fmin(b.x, c.x)), std::fmin(a.y, std::fmin(b.y, c.y)),
          std::fmax(a.x, std::fmax(b.x, c.x)), std::fmax(a.y, std::fmax(b.y, c.y))};
}

// Pairs of edges without a common node that properly cross in plan, each pair once.
std::size_t crossing_pairs(const Tin& tin, const std::vector<TinEdge>& edges, double cell,
                           support::Cancellation* cancellation) {
  IndexGrid grid(cell);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    // The 0 is not a finding of no crossings: the caller asks about the stop before it uses the
    // count.
    if (stopped(cancellation)) return 0;
    const auto [x0, y0, x1, y1] = edge_box(tin, edges[i]);
    grid.insert_box(static_cast<std::uint32_t>(i), x0, y0, x1, y1);
  }
  // The edge whose search last met each edge: a pair sharing several cells counts once.
  constexpr auto kNone = std::numeric_limits<std::uint32_t>::max();
  // Holding the searching edge's number, rather than a flag, saves clearing the table for each
  // edge.
  std::vector<std::uint32_t> met_by(edges.size(), kNone);
  std::size_t count = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (stopped(cancellation)) break;
    const auto e = static_cast<std::uint32_t>(i);
    const TinEdge& pq = edges[i];
    const auto [x0, y0, x1, y1] = edge_box(tin, pq);
    grid.visit(grid.cells(x0, y0, x1, y1), [&](std::uint32_t f) {
      // Skips the edge itself and lower-numbered ones, whose own search has already met this pair.
      // Edges 3 and 8 are thus compared only in the search of edge 3.
      if (f <= e || met_by[f] == e) return;
      met_by[f] = e;
      const TinEdge& rs = edges[f];
      // Neighbouring edges of a sound surface meet at their common node, which is no crossing.
      if (rs.first == pq.first || rs.first == pq.second || rs.second == pq.first ||
          rs.second == pq.second) {
        return;
      }
      if (segments_cross(plan(tin.nodes[pq.first]), plan(tin.nodes[pq.second]),
                         plan(tin.nodes[rs.first]), plan(tin.nodes[rs.second]))) {
        ++count;
      }
    });
  }
  return count;
}

// Positive when v lies anticlockwise of u: (1, 0) and (0, 1) give 1.
double cross(PlanPoint u, PlanPoint v) { return u.x * v.y - u.y * v.x; }
PlanPoint minus(PlanPoint a, PlanPoint b) { return {a.x - b.x, a.y - b.y}; }

// Triangles whose plan centroid lies strictly inside another triangle (anticlockwise, more
// than 1e-9 from each of its edges).
std::size_t buried_centroids(const Tin& tin, double cell, support::Cancellation* cancellation) {
  IndexGrid grid(cell);
  for (std::size_t i = 0; i < tin.triangles.size(); ++i) {
    if (stopped(cancellation)) return 0;
    const auto [x0, y0, x1, y1] = triangle_box(tin, tin.triangles[i]);
    grid.insert_box(static_cast<std::uint32_t>(i), x0, y0, x1, y1);
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i < tin.triangles.size(); ++i) {
    if (stopped(cancellation)) break;
    const TinTriangle& a = tin.triangles[i];
    const PlanPoint c{(tin.nodes[a[0]].x + tin.nodes[a[1]].x + tin.nodes[a[2]].x) / 3,
                      (tin.nodes[a[0]].y + tin.nodes[a[1]].y + tin.nodes[a[2]].y) / 3};
    bool buried = false;
    // The box searched is the single point c. A triangle round c has a box that covers c too, so
    // it was entered in the cell searched here.
    grid.visit(grid.cells(c.x, c.y, c.x, c.y), [&](std::uint32_t b) {
      // The visit goes on after a hit, so later triangles are passed over; a centroid inside
      // several triangles counts once.
      if (buried || b == i) return;
      const TinTriangle& t = tin.triangles[b];
      const PlanPoint p0 = plan(tin.nodes[t[0]]);
      const PlanPoint p1 = plan(tin.nodes[t[1]]);
      const PlanPoint p2 = plan(tin.nodes[t[2]]);
      // Each product is the edge's length times the distance of c to its left: 0.5 m from an edge
      // of 10 m gives 5. In a clockwise triangle the three cannot all be positive, so it buries
      // nothing.
      buried = cross(minus(p1, p0), minus(c, p0)) > 1e-9 &&
               cross(minus(p2, p1), minus(c, p1)) > 1e-9 &&
               cross(minus(p0, p2), minus(c, p2)) > 1e-9;
    });
    if (buried) ++count;
  }
  return count;
}

// From a node's exact plan coordinates (bit for bit) to its index; the later of two nodes
// at one place wins. An open-addressing table of node numbers, at most half full.
class NodeIndex {
 public:
  // Keeps a view of the nodes, so the Tin must outlive the index unchanged. The table and the
  // shift must be set before the loop, because slot_of uses both.
  explicit NodeIndex(const Tin& tin) : nodes_(tin.nodes) {
    // The largest 32-bit value marks an empty slot, so no node may have it as its index.
    KORVANE_ASSERT(nodes_.size() < kNone, "a TIN has fewer than 2^32 - 1 nodes");
    // A power of two, so that a mask can wrap the search: 100 nodes ask for 200 slots and get 256.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(nodes_.size() * 2, 16));
    slots_.assign(slots, kNone);
    // Keeps just enough top bits of the hash to number the slots: for 256 slots the shift is 56,
    // which leaves 8 bits, 0 to 255.
    shift_ = 64 - std::countr_zero(slots);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      // For a place already in the table slot_of returns the slot in use, so the later node
      // overwrites the earlier.
      slots_[slot_of(nodes_[i])] = static_cast<std::uint32_t>(i);
    }
  }

  // The pointer leads into the table and is valid as long as the index is; null means that no node
  // is at that place. The height of p plays no part.
  const std::uint32_t* find(const Point3& p) const {
    const std::uint32_t& node = slots_[slot_of(p)];
    return node == kNone ? nullptr : &node;
  }

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // Comparing bits means that 0.0 and -0.0 are different places, while a NaN matches one with the
  // same bits.
  static std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

  // The slot holding the node at p's place, or the empty slot where it would go.
  std::size_t slot_of(const Point3& p) const {
    const std::uint64_t x = bits(p.x);
    const std::uint64_t y = bits(p.y);
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot =
        static_cast<std::size_t>((((x * 0x9E3779B97F4A7C15ull) ^ (y + 0x632BE59BD9B4E019ull)) *
                                  0xBF58476D1CE4E5B9ull) >> shift_);
    // Steps to the next slot on a collision. It comes to an end because at least half of the slots
    // are empty.
    for (;; slot = (slot + 1) & mask) {
      const std::uint32_t node = slots_[slot];
      if (node == kNone || (bits(nodes_[node].x) == x && bits(nodes_[node].y) == y)) return slot;
    }
  }

  std::span<const Point3> nodes_;
  std::vector<std::uint32_t> slots_;  // kNone or a node's index
  int shift_ = 63;
};

// A breakline of `surface` that names it back: through its nodes, along its edges.
void check_breakline_on(const TinSurface& surface, const TinEdges& edges,
                        const NodeIndex& nodes, const TinBreakline& line, double tolerance,
                        std::vector<ValidationIssue>& issues) {
  std::vector<std::uint32_t> path;
  path.reserve(line.line.points.size());
  for (const Point3& q : line.line.points) {
    const std::uint32_t* node = nodes.find(q);
    // The place in plan must match exactly, the height only within `tolerance`. The negated
    // comparison makes a NaN height fail.
    if (node == nullptr || !(std::fabs(surface.tin.nodes[*node].z - q.z) <= tolerance)) {
      add_feature_invalid(issues, line.id.text(),
                  support::format("vertex ({:.3}, {:.3}, {:.3}) is not a node of {}", q.x, q.y, q.z,
                                  surface.id));
      // One stray vertex ends the check, since the segments below need a node for each point.
      return;
    }
    path.push_back(*node);
  }
  std::size_t off_edges = 0;
  for (std::size_t k = 1; k < path.size(); ++k) {
    const std::uint32_t a = path[k - 1];
    const std::uint32_t b = path[k];
    // A repeated vertex is a segment without length and counts as off the edges: the path 4, 7, 7,
    // 9 has one such segment even if 4–7 and 7–9 are edges.
    if (a == b || !edges.joins(a, b)) ++off_edges;
  }
  if (off_edges > 0) {
    add_feature_invalid(issues, line.id.text(),
                support::format("{} of {}: the triangles cross the line rather than break "
                                "along it",
                                support::counted(off_edges, "segment is not an edge",
                                                 "segments are not edges"),
                                surface.id));
  }
}

// Checks the triangles first, then the site and the breaklines that the surface names. The edge
// table serves the crossing, fold and breakline checks, so it is built once. `site_surfaces` must
// be indexed by positions in map.sites.
void check_surface(const Map& map, const TinSurface& surface, const ListingIndex& site_surfaces,
                   double tolerance, std::vector<ValidationIssue>& issues,
                   support::Cancellation* cancellation) {
  // Each stage is left as soon as the cancellation says stop; it stays said.
  const auto stop = [&] { return cancellation && cancellation->stop_requested_now(); };
  const Tin& tin = surface.tin;
  const std::string_view name = surface.id.text();
  // Not a reason to leave: the site and the breaklines of an empty surface are still checked.
  if (tin.triangles.empty()) {
    add_feature_invalid(issues, name, "no triangles; a surface is what its triangles cover");
  }
  const TinEdges edges(tin, cancellation);
  if (stop()) return;
  const double cell = cell_size(tin);
  // The two counts complement each other: a small triangle wholly inside a large one crosses none
  // of its edges and is found only by its centroid. Partly overlapping triangles can add to both.
  const std::size_t overlaps = crossing_pairs(tin, edges.list(), cell, cancellation) +
                               buried_centroids(tin, cell, cancellation);
  // Must come before the count is used, or a search cut short would be reported as a full one.
  if (stop()) return;
  if (overlaps > 0) {
    add_feature_invalid(issues, name,
                support::format("{} another in plan: two heights over one point of the land",
                                support::counted(overlaps, "triangle overlaps",
                                                 "triangles overlap")));
  }
  // The crossing search passes over edges with a common node, so triangles folded about a shared
  // edge are looked for in the edge table.
  if (edges.folds() > 0) {
    add_feature_invalid(issues, name,
                support::with_count("{n} {edge is|edges are} shared by two triangles on the same "
                                    "side of {it|them}: the surface folds over itself",
                                    edges.folds()));
  }

  if (surface.site) {
    if (const auto site = map.sites.position_of(*surface.site)) {
      if (!site_surfaces.lists(*site, name)) {
        add_feature_invalid(issues, name,
                    support::format("names site {}, which does not list it", *surface.site));
      }
    } else {
      add_missing_feature(issues, name, surface.site->text());
    }
  }

  const NodeIndex nodes(tin);
  for (const TinBreaklineId& id : surface.breaklines) {
    const TinBreakline* line = map.tin_breaklines.get(id);
    if (line == nullptr) {
      add_missing_feature(issues, name, id.text());
    } else if (line->surface != surface.id) {
      add_feature_invalid(issues, id.text(),
                  support::format("listed by {} but names surface {}", surface.id, line->surface));
    } else {
      check_breakline_on(surface, edges, nodes, *line, tolerance, issues);
    }
  }
}

}  // namespace

// Goes from the surfaces to their lines, then from the lines back to their surfaces. The second
// pass finds lines that name a surface which does not list them; the first cannot meet those.
void check_surfaces_and_breaklines(const Map& map, double tolerance,
                                   std::vector<ValidationIssue>& issues,
                                   support::Cancellation* cancellation) {
  // The lambda's reference return type matters: without it each call would return a copy of the
  // list, and the index would keep views into a copy already gone.
  const ListingIndex site_surfaces(
      map.sites, [](const Site& site) -> const std::vector<TinSurfaceId>& { return site.surfaces; });
  for (const TinSurface& surface : map.tin_surfaces) {
    check_surface(map, surface, site_surfaces, tolerance, issues, cancellation);
    // A stop leaves the breakline pass undone as well, so the issues gathered so far are not the
    // full set.
    if (cancellation && cancellation->stop_requested_now()) return;
  }

  const ListingIndex surface_lines(
      map.tin_surfaces,
      [](const TinSurface& surface) -> const std::vector<TinBreaklineId>& {
        return surface.breaklines;
      });
  for (const TinBreakline& line : map.tin_breaklines) {
    const auto surface = map.tin_surfaces.position_of(line.surface);
    // A missing surface has no position to look up in the index, so this test must come first.
    if (!surface) {
      add_missing_feature(issues, line.id.text(), line.surface.text());
    } else if (!surface_lines.lists(*surface, line.id.text())) {
      add_feature_invalid(issues, line.id.text(),
                  support::format("names surface {}, which does not list it", line.surface));
    }
  }
}

}  // namespace korvane::core
