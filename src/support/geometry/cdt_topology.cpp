// The triangles' bookkeeping: splitting, flipping, the first fan of faces and the flips that
// make a triangulation Delaunay again round a new vertex.
#include <algorithm>
#include <tuple>

#include "support/fault.hpp"
#include "support/geometry/cdt.hpp"

namespace korvane::support {

namespace {

// Corners and edges share their numbering: edge e lies opposite corner v[e] and runs from
// v[next(e)] to v[prev(e)], n[e] is the triangle across it, and bit e of `fixed` marks it as a
// constraint. In (p, b, c), edge 0 is b-c and edge 1 is c-p.
int next(int i) { return i == 2 ? 0 : i + 1; }
int prev(int i) { return i == 0 ? 2 : i - 1; }
std::uint8_t bit(std::uint8_t fixed, int e) { return (fixed >> e) & 1u; }

}  // namespace

int Cdt::corner(const Triangle& t, std::uint32_t v) {
  if (t.v[0] == v) return 0;
  if (t.v[1] == v) return 1;
  KORVANE_ASSERT(t.v[2] == v, "a vertex is not a corner of its triangle");
  return 2;
}

// Works from the stored link, so it has to be called before that link is overwritten.
int Cdt::facing(const Triangle& t, std::uint32_t neighbour) {
  if (t.n[0] == neighbour) return 0;
  if (t.n[1] == neighbour) return 1;
  KORVANE_ASSERT(t.n[2] == neighbour, "neighbouring triangles do not name each other");
  return 2;
}

bool Cdt::is_ghost(std::uint32_t t) const {
  const Triangle& tri = triangles_[t];
  return tri.v[0] == kGhost || tri.v[1] == kGhost || tri.v[2] == kGhost;
}

// The edge is found through its old link, so t must still name `from` here.
void Cdt::repoint(std::uint32_t t, std::uint32_t from, std::uint32_t to) {
  Triangle& tri = triangles_[t];
  tri.n[facing(tri, from)] = to;
}

// Makes t the triangle from which walks round its real corners start. A rewritten triangle needs
// this, or find_edge could start at one that no longer has the vertex.
void Cdt::touch(std::uint32_t t) {
  for (const std::uint32_t v : triangles_[t].v) {
    if (v != kGhost) corner_of_[v] = t;
  }
}

// The push may move the array, so references into triangles_ do not outlive this call; the split
// methods work on copies.
std::uint32_t Cdt::add_triangle(const Triangle& t) {
  triangles_.push_back(t);
  return static_cast<std::uint32_t>(triangles_.size() - 1);
}

// p becomes corner 0 of all three faces, which leaves an old outer edge as edge 0 of each, the
// form settle_around needs.
void Cdt::split_face(std::uint32_t t, std::uint32_t p, std::vector<std::uint32_t>& made) {
  const Triangle old = triangles_[t];
  const std::uint32_t a = old.v[0], b = old.v[1], c = old.v[2];
  const std::uint32_t t1 = add_triangle({});
  const std::uint32_t t2 = add_triangle({});
  triangles_[t] = {{p, b, c}, {old.n[0], t1, t2}, bit(old.fixed, 0)};
  triangles_[t1] = {{p, c, a}, {old.n[1], t2, t}, bit(old.fixed, 1)};
  triangles_[t2] = {{p, a, b}, {old.n[2], t, t1}, bit(old.fixed, 2)};
  // The triangle across old.n[0] needs no change, since that edge stays with t.
  repoint(old.n[1], t, t1);
  repoint(old.n[2], t, t2);
  for (const std::uint32_t x : {t, t1, t2}) {
    touch(x);
    made.push_back(x);
  }
}

// The triangles (x, a, b) and (y, b, a) on the two sides of the edge become four, in order round
// p: t, t1, n, n1. Each has p as corner 0 and one old outer edge as edge 0.
void Cdt::split_edge(std::uint32_t t, int e, std::uint32_t p, std::vector<std::uint32_t>& made) {
  const Triangle ot = triangles_[t];
  const std::uint32_t x = ot.v[e], a = ot.v[next(e)], b = ot.v[prev(e)];
  const std::uint32_t n = ot.n[e];
  const Triangle on = triangles_[n];
  const int f = facing(on, t);  // on is (y, b, a) from corner f
  const std::uint32_t y = on.v[f];
  const std::uint8_t c = bit(ot.fixed, e);
  const std::uint32_t t1 = add_triangle({});
  const std::uint32_t n1 = add_triangle({});
  // The half p-b is edge 2 here and edge 1 in n1, hence the different shifts of c: both sides of a
  // half must carry the same constraint bit. The new edges p-x and p-y carry none.
  triangles_[t] = {{p, b, x}, {ot.n[next(e)], t1, n1},
                   static_cast<std::uint8_t>(bit(ot.fixed, next(e)) | c << 2)};
  triangles_[t1] = {{p, x, a}, {ot.n[prev(e)], n, t},
                    static_cast<std::uint8_t>(bit(ot.fixed, prev(e)) | c << 1)};
  triangles_[n] = {{p, a, y}, {on.n[next(f)], n1, t1},
                   static_cast<std::uint8_t>(bit(on.fixed, next(f)) | c << 2)};
  triangles_[n1] = {{p, y, b}, {on.n[prev(f)], t, n},
                    static_cast<std::uint8_t>(bit(on.fixed, prev(f)) | c << 1)};
  repoint(ot.n[prev(e)], t, t1);
  repoint(on.n[prev(f)], n, n1);
  if (c) ++constraints_;  // one constraint edge became two
  for (const std::uint32_t z : {t, t1, n, n1}) {
    touch(z);
    made.push_back(z);
  }
}

// The bit of the shared edge a-b is dropped, so e must not be a constraint. No triangle is added,
// so indices stay valid.
void Cdt::flip(std::uint32_t t, int e) {
  // (p, a, b) and (d, b, a) become (p, a, d) and (p, d, b).
  const Triangle ot = triangles_[t];
  const std::uint32_t p = ot.v[e], a = ot.v[next(e)], b = ot.v[prev(e)];
  const std::uint32_t n = ot.n[e];
  const Triangle on = triangles_[n];
  const int f = facing(on, t);
  const std::uint32_t d = on.v[f];
  const std::uint32_t t_pa = ot.n[prev(e)], t_bp = ot.n[next(e)];
  const std::uint32_t n_ad = on.n[next(f)], n_db = on.n[prev(f)];
  triangles_[t] = {{p, a, d}, {n_ad, n, t_pa},
                   static_cast<std::uint8_t>(bit(on.fixed, next(f)) | bit(ot.fixed, prev(e)) << 2)};
  triangles_[n] = {{p, d, b}, {n_db, t_bp, t},
                   static_cast<std::uint8_t>(bit(on.fixed, prev(f)) | bit(ot.fixed, next(e)) << 1)};
  // Only a-d and b-p change owner. The edge p-a stays with t and d-b with n, so the triangles
  // across those already name the right one.
  repoint(n_ad, n, t);
  repoint(t_bp, t, n);
  // b has left t and a has left n, so corner_of_ may be out of date for both until these two
  // calls.
  touch(t);
  touch(n);
}

void Cdt::settle_around(std::uint32_t p, std::vector<std::uint32_t>& stack) {
  // Every triangle on the stack has p as corner 0; its edge 0 is checked. Across a hull edge
  // the hull grows round p while p lies strictly outside the next hull edge; across an inner
  // edge that is no constraint, the edge flips while the far corner lies strictly inside the
  // circle.
  const CdtVertex& pv = vertices_[p];
  while (!stack.empty()) {
    const std::uint32_t t = stack.back();
    stack.pop_back();
    const Triangle& tri = triangles_[t];
    const std::uint32_t a = tri.v[1], b = tri.v[2];
    const std::uint32_t n = tri.n[0];
    const Triangle& far = triangles_[n];
    const std::uint32_t d = far.v[facing(far, t)];
    bool turn;
    // The ghost (p, ghost, b) stands for the hull edge p-b, and b-d is the next one. A negative
    // turn puts p outside b-d; the flip then makes (p, d, b) a real face and moves the ghost on to
    // (p, ghost, d).
    if (a == kGhost) {
      turn = orient(vertices_[b], vertices_[d], pv) < 0;
    } else if (b == kGhost) {
      // The mirror case: d-a is the hull edge before a-p, and the flip makes (p, a, d) a real
      // face.
      turn = orient(vertices_[d], vertices_[a], pv) < 0;
    } else if (d == kGhost || bit(tri.fixed, 0)) {
      turn = false;
    } else {
      const CdtVertex &av = vertices_[a], &bv = vertices_[b], &dv = vertices_[d];
      // Zero means four vertices on one circle, where either diagonal is Delaunay, so the edge
      // stays.
      turn = incircle(pv.x, pv.y, av.x, av.y, bv.x, bv.y, dv.x, dv.y) > 0;
    }
    if (turn) {
      flip(t, 0);
      // Both triangles still have p as corner 0, but their edges 0 are now a-d and d-b, which have
      // yet to be checked against p.
      stack.push_back(t);
      stack.push_back(n);
    }
  }
}

void Cdt::build_fan(std::uint32_t apex) {
  // The vertices on the line in order, each joined to the apex: the only triangulation there is.
  std::vector<std::uint32_t> chain;
  std::vector<bool> fixed;
  chain.reserve(line_.size());
  for (const auto& [key, entry] : line_) {
    chain.push_back(entry.vertex);
    fixed.push_back(entry.fixed_next);
  }
  // The side of the apex decides the corner order that makes the faces anticlockwise. The apex
  // must lie off the line, or the faces would be flat.
  const bool left = orient(chain.front(), chain.back(), apex) > 0;
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    Triangle t;
    t.v = left ? std::array{chain[i], chain[i + 1], apex} : std::array{chain[i + 1], chain[i], apex};
    // 4 is bit 2, the edge opposite the apex in either corner order. The flag of the last chain
    // vertex goes unused, as no chain edge follows it.
    t.fixed = fixed[i] ? 4 : 0;
    add_triangle(t);
  }
  // Half-edges as (lower vertex, higher vertex, triangle, edge).
  using HalfEdge = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, int>;
  const auto half_edges = [&] {
    std::vector<HalfEdge> edges;
    for (std::uint32_t t = 0; t < triangles_.size(); ++t) {
      for (int e = 0; e < 3; ++e) {
        const std::uint32_t u = triangles_[t].v[next(e)], w = triangles_[t].v[prev(e)];
        edges.emplace_back(std::min(u, w), std::max(u, w), t, e);
      }
    }
    // Sorting puts the two sides of an edge next to each other.
    std::sort(edges.begin(), edges.end());
    return edges;
  };
  // A ghost behind every edge that only one face has.
  const std::vector<HalfEdge> inner = half_edges();
  // With three vertices on the line there are two faces and four unshared edges, so four ghosts
  // are added. That gives six triangles, whose 18 half-edges form nine pairs below.
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const bool shared = (i > 0 && std::get<0>(inner[i - 1]) == std::get<0>(inner[i]) &&
                         std::get<1>(inner[i - 1]) == std::get<1>(inner[i])) ||
                        (i + 1 < inner.size() && std::get<0>(inner[i + 1]) == std::get<0>(inner[i]) &&
                         std::get<1>(inner[i + 1]) == std::get<1>(inner[i]));
    if (shared) continue;
    const auto& [lo, hi, t, e] = inner[i];
    const Triangle& face = triangles_[t];
    Triangle ghost;
    // The edge is reversed, as the two triangles on an edge run along it in opposite directions.
    // It becomes edge 2, opposite the ghost corner, so its constraint bit moves to bit 2.
    ghost.v = {face.v[prev(e)], face.v[next(e)], kGhost};
    ghost.fixed = static_cast<std::uint8_t>(bit(face.fixed, e) << 2);
    add_triangle(ghost);
  }
  const std::vector<HalfEdge> all = half_edges();
  for (std::size_t i = 0; i + 1 < all.size(); i += 2) {
    const auto& [lo, hi, t, e] = all[i];
    const auto& [lo2, hi2, t2, e2] = all[i + 1];
    KORVANE_ASSERT(lo == lo2 && hi == hi2, "an edge of the first fan has no twin");
    triangles_[t].n[e] = t2;
    triangles_[t2].n[e2] = t;
  }
  for (std::uint32_t t = 0; t < triangles_.size(); ++t) touch(t);
  line_.clear();
}

// A hit on the hint may give either side of the edge; the walk round a gives the triangle in which
// b follows a.
std::optional<std::pair<std::uint32_t, int>> Cdt::find_edge(std::uint32_t a, std::uint32_t b,
                                                            std::uint32_t hint) const {
  if (hint < triangles_.size()) {
    const Triangle& tri = triangles_[hint];
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t u = tri.v[next(e)], w = tri.v[prev(e)];
      if ((u == a && w == b) || (u == b && w == a)) return std::pair{hint, e};
    }
  }
  const std::uint32_t start = corner_of_[a];
  std::uint32_t t = start;
  std::size_t steps = 0;
  do {
    KORVANE_ASSERT(++steps <= triangles_.size(), "the triangles round a vertex do not close");
    const Triangle& tri = triangles_[t];
    const int i = corner(tri, a);
    if (tri.v[next(i)] == b) return std::pair{t, prev(i)};
    // Crosses the edge from a to v[prev(i)], which is then the vertex after a in the next
    // triangle, so each neighbour of a is tested in turn. Ghosts close the ring for a vertex on
    // the hull.
    t = tri.n[next(i)];
  } while (t != start);
  return std::nullopt;
}

}  // namespace korvane::support
