// Point location: a straight walk from a vertex towards the point, which ends on any
// triangulation, constrained or not.
#include "support/geometry/cdt.hpp"

#include "support/fault.hpp"

namespace korvane::support {

namespace {

bool same_place(const CdtVertex& a, const CdtVertex& b) { return a.x == b.x && a.y == b.y; }

// For o, u, p on one line, u and p both apart from o: whether they lie on the same side of o.
bool same_direction(const CdtVertex& o, const CdtVertex& u, const CdtVertex& p) {
  return (u.x > o.x) == (p.x > o.x) && (u.x < o.x) == (p.x < o.x) && (u.y > o.y) == (p.y > o.y) &&
         (u.y < o.y) == (p.y < o.y);
}

// For o, p, u on one line in that direction from o: whether p lies strictly before u.
bool before(const CdtVertex& o, const CdtVertex& p, const CdtVertex& u) {
  if (u.x != o.x) return u.x > o.x ? p.x < u.x : p.x > u.x;
  return u.y > o.y ? p.y < u.y : p.y > u.y;
}

}  // namespace

Cdt::Departure Cdt::depart(std::uint32_t h, const CdtVertex& p) const {
  const CdtVertex& origin = vertices_[h];
  const std::uint32_t start = corner_of_[h];
  std::uint32_t ghosts[2] = {kNoTriangle, kNoTriangle};
  // The side of the ray each corner after h lies on; a triangle's last corner is the next
  // triangle's first, so each neighbour is tested once.
  int carried = 0;
  bool have_carried = false;
  std::uint32_t t = start;
  std::size_t steps = 0;
  do {
    KORVANE_ASSERT(++steps <= triangles_.size(), "the triangles round a vertex do not close");
    const Triangle& tri = triangles_[t];
    const int i = corner(tri, h);
    const std::uint32_t u = tri.v[(i + 1) % 3];
    const std::uint32_t w = tri.v[(i + 2) % 3];
    int ou = 0;
    if (u != kGhost) {
      ou = have_carried ? carried : orient(origin, p, vertices_[u]);
      if (ou == 0 && same_direction(origin, vertices_[u], p)) {
        return {Departure::Kind::Along, t, static_cast<std::uint32_t>(i)};
      }
    }
    have_carried = w != kGhost;
    if (have_carried) carried = orient(origin, p, vertices_[w]);
    if (u == kGhost || w == kGhost) {
      ghosts[ghosts[0] == kNoTriangle ? 0 : 1] = t;
    } else if (ou < 0 && carried > 0) {
      return {Departure::Kind::Into, t, static_cast<std::uint32_t>(i)};
    }
    t = tri.n[(i + 1) % 3];
  } while (t != start);

  // h lies on the hull and p outside it, beyond one of the two hull edges at h.
  for (const std::uint32_t g : ghosts) {
    if (g == kNoTriangle) continue;
    const Triangle& tri = triangles_[g];
    const int gi = corner(tri, kGhost);
    if (orient(vertices_[tri.v[(gi + 1) % 3]], vertices_[tri.v[(gi + 2) % 3]], p) > 0) {
      return {Departure::Kind::Outside, g, 0};
    }
  }
  KORVANE_ASSERT(false, "a point lies in no direction from a vertex");
  return {};
}

Cdt::Location Cdt::locate(const CdtVertex& p, std::uint32_t from) const {
  std::uint32_t h = from;
  std::size_t steps = 0;
  const auto step = [&] {
    KORVANE_ASSERT(++steps <= 2 * triangles_.size() + vertices_.size(),
                   "a walk through the triangulation does not end");
  };
  for (;;) {
    step();
    if (same_place(vertices_[h], p)) return {Location::Kind::Vertex, kNoTriangle, h};
    const Departure d = depart(h, p);
    if (d.kind == Departure::Kind::Outside) return {Location::Kind::Face, d.triangle, 0};
    const Triangle& first = triangles_[d.triangle];
    const int i = static_cast<int>(d.index);
    if (d.kind == Departure::Kind::Along) {
      const std::uint32_t u = first.v[(i + 1) % 3];
      if (same_place(vertices_[u], p)) return {Location::Kind::Vertex, kNoTriangle, u};
      if (before(vertices_[h], p, vertices_[u])) {
        return {Location::Kind::Edge, d.triangle, static_cast<std::uint32_t>((i + 2) % 3)};
      }
      h = u;
      continue;
    }
    // Into the triangle (h, r, l): r lies right of the ray, l left of it.
    std::uint32_t r = first.v[(i + 1) % 3];
    std::uint32_t l = first.v[(i + 2) % 3];
    const int beyond = orient(vertices_[r], vertices_[l], p);
    if (beyond > 0) return {Location::Kind::Face, d.triangle, 0};
    if (beyond == 0) return {Location::Kind::Edge, d.triangle, d.index};

    // Cross edge e of `prev` (from r to l) into the triangle beyond it, until p is reached.
    std::uint32_t prev = d.triangle;
    int e = i;
    bool restart = false;
    while (!restart) {
      step();
      const std::uint32_t t = triangles_[prev].n[e];
      const Triangle& tri = triangles_[t];
      const int j = facing(tri, prev);  // tri is (w, l, r) from corner j
      const std::uint32_t w = tri.v[j];
      if (w == kGhost) return {Location::Kind::Face, t, 0};
      const int side = orient(vertices_[h], p, vertices_[w]);
      if (side > 0) {
        const int o = orient(vertices_[r], vertices_[w], p);
        if (o > 0) return {Location::Kind::Face, t, 0};
        if (o == 0) return {Location::Kind::Edge, t, static_cast<std::uint32_t>((j + 1) % 3)};
        l = w;
        e = (j + 1) % 3;
      } else if (side < 0) {
        const int o = orient(vertices_[w], vertices_[l], p);
        if (o > 0) return {Location::Kind::Face, t, 0};
        if (o == 0) return {Location::Kind::Edge, t, static_cast<std::uint32_t>((j + 2) % 3)};
        r = w;
        e = (j + 2) % 3;
      } else {
        // w lies on the ray: p is inside this triangle, at w, or beyond w.
        if (same_place(vertices_[w], p)) return {Location::Kind::Vertex, kNoTriangle, w};
        if (orient(vertices_[r], vertices_[w], p) > 0) return {Location::Kind::Face, t, 0};
        h = w;
        restart = true;
      }
      prev = t;
    }
  }
}

}  // namespace korvane::support
