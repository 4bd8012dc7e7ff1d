// Constraint edges: a straight walk along the segment finds the edges it crosses; those are
// flipped away until the segment is an edge (always possible with no vertex inside the
// segment), and the edges the flips made are flipped back towards Delaunay.
#include <deque>

#include "support/fault.hpp"
#include "support/geometry/cdt.hpp"

namespace korvane::support {

namespace {

int next(int i) { return i == 2 ? 0 : i + 1; }
int prev(int i) { return i == 0 ? 2 : i - 1; }

}  // namespace

// One piece of a segment: from its start to the first vertex on it.
struct Cdt::Segment {
  std::uint32_t end = kNoVertex;
  // When the piece is an edge already: a triangle with it and the edge's index there.
  std::uint32_t triangle = kNoTriangle;
  int edge = 0;
  std::vector<EdgeRef> crossed;  // otherwise the edges it crosses, in order
  bool crosses_fixed = false;    // one of them is a constraint
};

void Cdt::walk_segment(std::uint32_t from, std::uint32_t to, Segment& out) const {
  out.crossed.clear();
  out.crosses_fixed = false;
  const Departure d = depart(from, vertices_[to]);
  const int i = static_cast<int>(d.index);
  if (d.kind == Departure::Kind::Along) {
    out.end = triangles_[d.triangle].v[next(i)];
    out.triangle = d.triangle;
    out.edge = prev(i);
    return;
  }
  KORVANE_ASSERT(d.kind == Departure::Kind::Into, "a segment between vertices leaves the hull");
  // Cross edge e of `prev_t` (from its right end to its left end) into the triangle beyond.
  std::uint32_t prev_t = d.triangle;
  int e = i;
  for (std::size_t steps = 0;; ++steps) {
    KORVANE_ASSERT(steps <= triangles_.size(), "a walk along a segment does not end");
    const Triangle& from_tri = triangles_[prev_t];
    out.crossed.push_back({prev_t, from_tri.v[next(e)], from_tri.v[prev(e)]});
    if ((from_tri.fixed >> e) & 1u) out.crosses_fixed = true;
    const std::uint32_t t = from_tri.n[e];
    const Triangle& tri = triangles_[t];
    const int j = facing(tri, prev_t);
    const std::uint32_t w = tri.v[j];
    KORVANE_ASSERT(w != kGhost, "a segment between vertices leaves the hull");
    if (w == to) {
      out.end = to;
      return;
    }
    const int side = orient(from, to, w);
    if (side == 0) {
      out.end = w;
      return;
    }
    e = side > 0 ? next(j) : prev(j);
    prev_t = t;
  }
}

bool Cdt::crosses_constraint(std::uint32_t a, std::uint32_t b) const {
  KORVANE_ASSERT(a < vertices_.size() && b < vertices_.size(), "no such vertex");
  if (a == b || triangles_.empty()) return false;  // segments along one line never cross
  Segment piece;
  for (std::uint32_t at = a; at != b; at = piece.end) {
    walk_segment(at, b, piece);
    if (piece.crosses_fixed) return true;
  }
  return false;
}

bool Cdt::insert_constraint(std::uint32_t a, std::uint32_t b) {
  KORVANE_ASSERT(a < vertices_.size() && b < vertices_.size(), "no such vertex");
  if (a == b) return true;
  if (triangles_.empty()) {
    fix_line(a, b);
    return true;
  }
  if (crosses_constraint(a, b)) return false;
  Segment piece;
  for (std::uint32_t at = a; at != b; at = piece.end) {
    walk_segment(at, b, piece);
    if (piece.crossed.empty()) {
      fix_edge(piece.triangle, piece.edge);
      continue;
    }
    std::vector<EdgeRef> made = open_segment(at, piece.end, piece.crossed);
    const auto edge = find_edge(at, piece.end, corner_of_[at]);
    KORVANE_ASSERT(edge.has_value(), "flipping left a segment without its edge");
    fix_edge(edge->first, edge->second);
    make_delaunay(made);
  }
  return true;
}

void Cdt::fix_edge(std::uint32_t t, int e) {
  Triangle& tri = triangles_[t];
  if ((tri.fixed >> e) & 1u) return;
  tri.fixed |= static_cast<std::uint8_t>(1u << e);
  Triangle& other = triangles_[tri.n[e]];
  other.fixed |= static_cast<std::uint8_t>(1u << facing(other, t));
  ++constraints_;
}

void Cdt::fix_line(std::uint32_t a, std::uint32_t b) {
  auto lo = on_line(a);
  auto hi = on_line(b);
  if (hi->first < lo->first) std::swap(lo, hi);
  for (auto it = line_.find(lo->first); it->first != hi->first; ++it) {
    if (!it->second.fixed_next) {
      it->second.fixed_next = true;
      ++constraints_;
    }
  }
}

std::vector<Cdt::EdgeRef> Cdt::open_segment(std::uint32_t from, std::uint32_t to,
                                            const std::vector<EdgeRef>& crossing) {
  const CdtVertex &s = vertices_[from], &g = vertices_[to];
  // Whether the segment (p, q) crosses (from, to) at a point inside both.
  const auto crosses = [&](std::uint32_t p, std::uint32_t q) {
    if (p == from || p == to || q == from || q == to) return false;
    const CdtVertex &pv = vertices_[p], &qv = vertices_[q];
    return orient(s, g, pv) * orient(s, g, qv) < 0 && orient(pv, qv, s) * orient(pv, qv, g) < 0;
  };
  std::deque<EdgeRef> queue(crossing.begin(), crossing.end());
  std::vector<EdgeRef> made;
  std::size_t stalled = 0;  // edges taken up since the last flip
  while (!queue.empty()) {
    KORVANE_ASSERT(stalled <= queue.size(), "no edge crossing a segment can be flipped");
    EdgeRef edge = queue.front();
    queue.pop_front();
    const auto found = find_edge(edge.a, edge.b, edge.triangle);
    KORVANE_ASSERT(found.has_value(), "an edge crossing a segment went missing");
    const auto [t, e] = *found;
    const Triangle& tri = triangles_[t];
    const std::uint32_t p = tri.v[e];
    const Triangle& far = triangles_[tri.n[e]];
    const std::uint32_t q = far.v[facing(far, t)];
    // Only the diagonal of a strictly convex quadrilateral can flip.
    const int oa = orient(p, q, edge.a), ob = orient(p, q, edge.b);
    if (oa * ob >= 0) {
      queue.push_back({t, edge.a, edge.b});
      ++stalled;
      continue;
    }
    flip(t, e);
    stalled = 0;
    if (crosses(p, q)) {
      queue.push_back({t, p, q});
    } else {
      made.push_back({t, p, q});
    }
  }
  return made;
}

void Cdt::make_delaunay(std::vector<EdgeRef>& edges) {
  while (!edges.empty()) {
    const EdgeRef edge = edges.back();
    edges.pop_back();
    const auto found = find_edge(edge.a, edge.b, edge.triangle);
    if (!found) continue;
    const auto [t, e] = *found;
    const Triangle& tri = triangles_[t];
    const std::uint32_t n = tri.n[e];
    if (((tri.fixed >> e) & 1u) || is_ghost(t) || is_ghost(n)) continue;
    const Triangle& far = triangles_[n];
    const std::uint32_t q = far.v[facing(far, t)];
    const CdtVertex &v0 = vertices_[tri.v[0]], &v1 = vertices_[tri.v[1]], &v2 = vertices_[tri.v[2]];
    const CdtVertex& qv = vertices_[q];
    if (incircle(v0.x, v0.y, v1.x, v1.y, v2.x, v2.y, qv.x, qv.y) <= 0) continue;
    const std::uint32_t p = tri.v[e], a = tri.v[next(e)], b = tri.v[prev(e)];
    flip(t, e);  // t is (p, a, q) and n is (p, q, b)
    edges.push_back({t, p, a});
    edges.push_back({t, a, q});
    edges.push_back({n, q, b});
    edges.push_back({n, b, p});
  }
}

}  // namespace korvane::support
