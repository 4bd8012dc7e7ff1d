// Constraint edges: a straight walk along the segment finds the edges it crosses; those are
// flipped away until the segment is an edge (always possible with no vertex inside the
// segment), and the edges the flips made are flipped back towards Delaunay.
#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <span>

#include "support/fault.hpp"
#include "support/geometry/cdt.hpp"

namespace korvane::support {

namespace {

int next(int i) { return i == 2 ? 0 : i + 1; }
int prev(int i) { return i == 0 ? 2 : i - 1; }

// A crossing this close to a vertex, as a share of the longer of the two segments, is taken
// at the vertex.
constexpr double kSnap = 1e-9;

// The nearest of the vertices strictly within `reach` of (x, y) in the plan, the first of
// equally near ones; kNoVertex when none is (the ghost is never one).
std::uint32_t nearest_within(std::span<const CdtVertex> vertices,
                             std::initializer_list<std::uint32_t> candidates, double x, double y,
                             double reach) {
  std::uint32_t nearest = kNoVertex;
  double best = reach;
  for (const std::uint32_t v : candidates) {
    if (v >= vertices.size()) continue;
    const double d = std::hypot(vertices[v].x - x, vertices[v].y - y);
    if (d < best) {
      best = d;
      nearest = v;
    }
  }
  return nearest;
}

}  // namespace

void Cdt::walk_segment(std::uint32_t from, std::uint32_t to, Segment& out) const {
  out.crossed.clear();
  out.crossed_fixed.clear();
  out.crosses_fixed = false;
  // Joined already, as the ends of a constraint most often are: the walk round `from` would
  // stop at the same triangle, the first round it whose next corner is `to`, after testing
  // the side of every corner before it.
  if (const auto edge = find_edge(from, to, kNoTriangle)) {
    out.end = to;
    out.triangle = edge->first;
    out.edge = edge->second;
    return;
  }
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
    const bool fixed = (from_tri.fixed >> e) & 1u;
    out.crossed_fixed.push_back(fixed);
    if (fixed) out.crosses_fixed = true;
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
    constrain_piece(at, piece);
  }
  return true;
}

void Cdt::constrain_piece(std::uint32_t from, Segment& piece) {
  if (piece.crossed.empty()) {
    fix_edge(piece.triangle, piece.edge);
    return;
  }
  std::vector<EdgeRef> made = open_segment(from, piece.end, piece.crossed);
  const auto edge = find_edge(from, piece.end, corner_of_[from]);
  KORVANE_ASSERT(edge.has_value(), "flipping left a segment without its edge");
  fix_edge(edge->first, edge->second);
  make_delaunay(made);
}

Result<void, CdtError> Cdt::insert_constraint_splitting(std::uint32_t a, std::uint32_t b,
                                                        const CrossingData& at,
                                                        std::uint64_t step_limit) {
  KORVANE_ASSERT(a < vertices_.size() && b < vertices_.size(), "no such vertex");
  if (a == b) return {};
  if (triangles_.empty()) {
    fix_line(a, b);  // segments along one line never cross
    return {};
  }
  // Pieces still to make, the next one last. A piece that crosses a constraint is cut at the
  // first crossing; each cut adds a vertex, or takes one within reach, and the pieces on
  // either side of it cross fewer constraints than the whole did.
  std::vector<std::pair<std::uint32_t, std::uint32_t>>& todo = todo_;
  todo.assign(1, {a, b});
  Segment& piece = piece_;
  const std::uint64_t bound =
      std::min<std::uint64_t>(step_limit, 64 + 8 * (vertices_.size() + constraints_));
  for (std::uint64_t steps = 0; !todo.empty(); ++steps) {
    if (steps >= bound) {
      todo.clear();
      return fail(CdtError{CdtError::Kind::Unsettled, steps});
    }
    const auto [from, to] = todo.back();
    todo.pop_back();
    if (from == to) continue;
    walk_segment(from, to, piece);
    if (!piece.crosses_fixed) {
      constrain_piece(from, piece);
      if (piece.end != to) todo.push_back({piece.end, to});
      continue;
    }
    std::size_t k = 0;
    while (!piece.crossed_fixed[k]) ++k;
    const std::uint32_t p = piece.crossed[k].a, q = piece.crossed[k].b;
    const CdtVertex &u = vertices_[from], &w = vertices_[to];
    const CdtVertex &pv = vertices_[p], &qv = vertices_[q];
    // The crossing by the parameter along (from, to), which crosses (p, q) strictly inside.
    const double dx = w.x - u.x, dy = w.y - u.y;
    const double ex = qv.x - pv.x, ey = qv.y - pv.y;
    const double cross = dx * ey - dy * ex;
    const double t = std::clamp(((pv.x - u.x) * ey - (pv.y - u.y) * ex) / cross, 0.0, 1.0);
    const double x = u.x + t * dx, y = u.y + t * dy;
    const double reach = kSnap * std::max(std::hypot(dx, dy), std::hypot(ex, ey));
    std::uint32_t v = nearest_within(vertices_, {from, to, p, q}, x, y, reach);
    if (v == kNoVertex) {
      CdtVertex made = at(x, y);
      made.x = x;
      made.y = y;
      auto split = crossing_vertex(p, made, reach);
      if (!split) return fail(split.error());
      v = *split;
    }
    lead_through(p, q, v);
    todo.push_back({v, to});
    todo.push_back({from, v});
  }
  return {};
}

Result<std::uint32_t, CdtError> Cdt::crossing_vertex(std::uint32_t p, const CdtVertex& point,
                                                     double reach) {
  if (!plan_coordinate_ok(point.x) || !plan_coordinate_ok(point.y)) {
    return fail(CdtError{CdtError::Kind::BadCoordinate, 0});
  }
  const Location where = locate(point, p);
  std::uint32_t v;
  if (where.kind == Location::Kind::Vertex) {
    v = where.index;
    vertices_[v].z = point.z;
    vertices_[v].outline = point.outline;
  } else {
    const auto& corners = triangles_[where.triangle].v;
    v = nearest_within(vertices_, {corners[0], corners[1], corners[2]}, point.x, point.y, reach);
    if (v == kNoVertex) {
      if (vertices_.size() >= limit_) {
        return fail(CdtError{CdtError::Kind::TooManyVertices, limit_});
      }
      v = static_cast<std::uint32_t>(vertices_.size());
      vertices_.push_back(point);
      corner_of_.push_back(kNoTriangle);
      place(v, where);  // on the edge (p, q) itself the constraint is split with it
    }
  }
  last_ = v;
  return v;
}

void Cdt::lead_through(std::uint32_t p, std::uint32_t q, std::uint32_t v) {
  if (v == p || v == q || !is_constraint(p, q)) return;
  unfix_edge(p, q);
  if (const auto edge = find_edge(p, q, corner_of_[p])) {
    std::vector<EdgeRef> check{{edge->first, p, q}};
    make_delaunay(check);  // the thin triangle (p, q, v) flips away where it should
  }
  insert_constraint(p, v);
  insert_constraint(v, q);
}

void Cdt::unfix_edge(std::uint32_t a, std::uint32_t b) {
  const auto edge = find_edge(a, b, corner_of_[a]);
  KORVANE_ASSERT(edge.has_value(), "no edge to unfix");
  Triangle& tri = triangles_[edge->first];
  const int e = edge->second;
  if (!((tri.fixed >> e) & 1u)) return;
  tri.fixed = static_cast<std::uint8_t>(tri.fixed & ~(1u << e));
  Triangle& other = triangles_[tri.n[e]];
  other.fixed = static_cast<std::uint8_t>(other.fixed & ~(1u << facing(other, edge->first)));
  --constraints_;
}

std::vector<CdtWalkStep> Cdt::walk(std::uint32_t a, std::uint32_t b) const {
  KORVANE_ASSERT(a < vertices_.size() && b < vertices_.size(), "no such vertex");
  std::vector<CdtWalkStep> steps;
  if (a == b) return steps;
  if (triangles_.empty()) {
    // Along the line from a to b, in the line's order or against it.
    auto lo = on_line(a);
    auto hi = on_line(b);
    const bool forward = lo->first < hi->first;
    if (!forward) std::swap(lo, hi);
    std::vector<CdtWalkStep> run;
    for (auto it = lo; it != hi; ++it) {
      const auto after = std::next(it);
      if (it != lo) run.push_back({CdtWalkStep::Kind::Vertex, it->second.vertex, kNoVertex, false});
      run.push_back({CdtWalkStep::Kind::Along, it->second.vertex, after->second.vertex,
                     it->second.fixed_next});
    }
    if (!forward) {
      std::reverse(run.begin(), run.end());
      for (CdtWalkStep& step : run) {
        if (step.kind == CdtWalkStep::Kind::Along) std::swap(step.a, step.b);
      }
    }
    return run;
  }
  Segment piece;
  for (std::uint32_t at = a; at != b; at = piece.end) {
    walk_segment(at, b, piece);
    if (piece.crossed.empty()) {
      const bool fixed = (triangles_[piece.triangle].fixed >> piece.edge) & 1u;
      steps.push_back({CdtWalkStep::Kind::Along, at, piece.end, fixed});
    }
    for (std::size_t k = 0; k < piece.crossed.size(); ++k) {
      steps.push_back({CdtWalkStep::Kind::Crossed, piece.crossed[k].a, piece.crossed[k].b,
                       piece.crossed_fixed[k]});
    }
    if (piece.end != b) steps.push_back({CdtWalkStep::Kind::Vertex, piece.end, kNoVertex, false});
  }
  return steps;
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
