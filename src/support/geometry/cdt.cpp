/*
 * Builds a triangulation from points in the plane and answers questions about its edges and faces.
 * While the placed vertices lie on one line there are no triangles and `line_` keeps them in
 * order; the first vertex off the line goes to build_fan, and later ones go through locate and
 * place. Queries therefore test whether `triangles_` is empty before they choose the line or the
 * triangles. Triangles with the ghost vertex close the surface on the outside, so a walk round a
 * vertex comes back to its start.
 */
#include "support/geometry/cdt.hpp"

#include <algorithm>
#include <iterator>

#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/geometry/hilbert_order.hpp"

namespace korvane::support {

// `value` depends on the kind: the index of the bad point, the vertex limit or the number of steps
// taken. Stopped does not use it.
std::string CdtError::message() const {
  switch (kind) {
    case Kind::BadCoordinate:
      return format("point {} has a plan coordinate that cannot be triangulated", value);
    case Kind::TooManyVertices:
      return format("a triangulation holds at most {} vertices", value);
    case Kind::Stopped:
      return Stopped{}.message();
    case Kind::Unsettled:
      return format("splitting a segment at its crossings took {} steps without ending", value);
  }
  return {};
}

Result<Cdt, CdtError> Cdt::load(std::span<const CdtVertex> points, std::uint32_t vertex_limit,
                               Cancellation* cancellation) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!plan_coordinate_ok(points[i].x) || !plan_coordinate_ok(points[i].y)) {
      return fail(CdtError{CdtError::Kind::BadCoordinate, i});
    }
  }
  // One vertex per plan position: the first point there, with the last one's height.
  struct Placed {
    double x, y;
    std::size_t index;
  };
  const auto stop = [&] { return cancellation && cancellation->stop_requested_now(); };
  if (stop()) return fail(CdtError{CdtError::Kind::Stopped, 0});
  const std::size_t count = points.size();
  std::vector<Placed> by_place(count);
  for (std::size_t i = 0; i < count; ++i) by_place[i] = {points[i].x, points[i].y, i};
  // The index breaks ties, so each run of equal places starts with its earliest point and ends
  // with its latest.
  std::sort(by_place.begin(), by_place.end(), [](const Placed& p, const Placed& q) {
    if (p.x != q.x) return p.x < q.x;
    if (p.y != q.y) return p.y < q.y;
    return p.index < q.index;
  });
  std::vector<std::size_t> last(count);  // for the first point at a place, the last one there
  std::vector<bool> first(count, false);
  for (std::size_t s = 0; s < count;) {
    std::size_t e = s + 1;
    while (e < count && by_place[e].x == by_place[s].x && by_place[e].y == by_place[s].y) ++e;
    first[by_place[s].index] = true;
    last[by_place[s].index] = by_place[e - 1].index;
    s = e;
  }
  by_place = {};
  Cdt cdt;
  cdt.limit_ = vertex_limit;
  if (static_cast<std::size_t>(std::count(first.begin(), first.end(), true)) > vertex_limit) {
    return fail(CdtError{CdtError::Kind::TooManyVertices, vertex_limit});
  }
  // Vertices are numbered by first appearance. With points 0 and 2 at one place and point 1
  // elsewhere, vertex 0 has the position of point 0 with the height and outline of point 2, and
  // point 1 becomes vertex 1.
  for (std::size_t i = 0; i < count; ++i) {
    if (first[i]) {
      const CdtVertex& carried = points[last[i]];
      cdt.vertices_.push_back({points[i].x, points[i].y, carried.z, carried.outline});
    }
  }
  if (stop()) return fail(CdtError{CdtError::Kind::Stopped, 0});
  cdt.corner_of_.assign(cdt.vertices_.size(), kNoTriangle);
  // Counting the ghosts, n vertices not all on a line make 2n - 2 triangles (three make one face
  // and three ghosts), so this holds them all.
  cdt.triangles_.reserve(2 * cdt.vertices_.size());

  // In spatial order, each search starting from the vertex placed before.
  for (const std::uint32_t v : hilbert_order(std::span<const CdtVertex>(cdt.vertices_))) {
    if (cancellation && cancellation->stop_requested()) {
      return fail(CdtError{CdtError::Kind::Stopped, 0});
    }
    if (cdt.triangles_.empty()) {
      cdt.place_on_line(v);
    } else {
      const Location where = cdt.locate(cdt.vertices_[v], cdt.last_);
      KORVANE_ASSERT(where.kind != Location::Kind::Vertex, "a loaded vertex was placed twice");
      cdt.place(v, where);
    }
    cdt.last_ = v;
  }
  return cdt;
}

void Cdt::reserve(std::size_t vertices) {
  vertices_.reserve(vertices_.size() + vertices);
  corner_of_.reserve(corner_of_.size() + vertices);
  triangles_.reserve(triangles_.size() + 2 * vertices);
}

// The triangles and the line hold indexes into the vertices, so the rest is reset too and the
// object is left as an empty triangulation.
std::vector<CdtVertex> Cdt::take_vertices() && {
  std::vector<CdtVertex> taken = std::move(vertices_);
  *this = Cdt();
  return taken;
}

Result<std::uint32_t, CdtError> Cdt::insert(const CdtVertex& point, std::uint32_t hint) {
  if (!plan_coordinate_ok(point.x) || !plan_coordinate_ok(point.y)) {
    return fail(CdtError{CdtError::Kind::BadCoordinate, 0});
  }
  Location where;
  if (triangles_.empty()) {
    const auto found = line_.find({point.x, point.y});
    if (found != line_.end()) where = {Location::Kind::Vertex, kNoTriangle, found->second.vertex};
  } else {
    // A hint that names no vertex falls back to the vertex touched last.
    const std::uint32_t from = hint < vertices_.size() ? hint : last_;
    where = locate(point, from);
  }
  if (where.kind == Location::Kind::Vertex) {
    vertices_[where.index].z = point.z;
    vertices_[where.index].outline = point.outline;
    last_ = where.index;
    return where.index;
  }
  // Checked only after the search, so a point at an existing vertex still updates it when the
  // triangulation is full.
  if (vertices_.size() >= limit_) return fail(CdtError{CdtError::Kind::TooManyVertices, limit_});
  const auto v = static_cast<std::uint32_t>(vertices_.size());
  vertices_.push_back(point);
  corner_of_.push_back(kNoTriangle);
  if (triangles_.empty()) {
    place_on_line(v);
  } else {
    place(v, where);
  }
  last_ = v;
  return v;
}

// Splits the face or edge that holds v and passes what the split collected in `pending_` to
// settle_around. Any kind but Face is taken as an edge, so callers deal with Vertex first.
void Cdt::place(std::uint32_t v, const Location& where) {
  pending_.clear();
  if (where.kind == Location::Kind::Face) {
    split_face(where.triangle, v, pending_);
  } else {
    split_edge(where.triangle, static_cast<int>(where.index), v, pending_);
  }
  settle_around(v, pending_);
}

void Cdt::place_on_line(std::uint32_t v) {
  const CdtVertex& p = vertices_[v];
  // The two ends of the map fix the line; with fewer than two vertices any point fits on it.
  if (line_.size() >= 2 &&
      orient(vertices_[line_.begin()->second.vertex], vertices_[line_.rbegin()->second.vertex], p) != 0) {
    build_fan(v);
    return;
  }
  const auto [it, added] = line_.emplace(std::pair{p.x, p.y}, LineVertex{v, false});
  KORVANE_ASSERT(added, "a vertex on the line was placed twice");
  // A vertex inside a constraint edge splits it in two.
  if (it != line_.begin() && std::prev(it)->second.fixed_next) {
    it->second.fixed_next = true;
    ++constraints_;
  }
}

std::map<std::pair<double, double>, Cdt::LineVertex>::const_iterator Cdt::on_line(
    std::uint32_t v) const {
  const auto it = line_.find({vertices_[v].x, vertices_[v].y});
  KORVANE_ASSERT(it != line_.end() && it->second.vertex == v, "a vertex is missing from the line");
  return it;
}

bool Cdt::joined(std::uint32_t a, std::uint32_t b) const {
  KORVANE_ASSERT(a < vertices_.size() && b < vertices_.size(), "no such vertex");
  if (a == b) return false;
  if (!triangles_.empty()) return find_edge(a, b, corner_of_[a]).has_value();
  const auto it = on_line(a);
  const auto after = std::next(it);
  return (after != line_.end() && after->second.vertex == b) ||
         (it != line_.begin() && std::prev(it)->second.vertex == b);
}

bool Cdt::is_constraint(std::uint32_t a, std::uint32_t b) const {
  KORVANE_ASSERT(a < vertices_.size() && b < vertices_.size(), "no such vertex");
  if (a == b) return false;
  if (!triangles_.empty()) {
    const auto edge = find_edge(a, b, corner_of_[a]);
    // Bit i of `fixed` marks edge i of the triangle.
    return edge && ((triangles_[edge->first].fixed >> edge->second) & 1u);
  }
  const auto it = on_line(a);
  const auto after = std::next(it);
  if (after != line_.end() && after->second.vertex == b) return it->second.fixed_next;
  // The mark sits on the earlier entry of a pair, which is b here.
  if (it != line_.begin() && std::prev(it)->second.vertex == b) return std::prev(it)->second.fixed_next;
  return false;
}

std::vector<std::uint32_t> Cdt::neighbours(std::uint32_t v) const {
  KORVANE_ASSERT(v < vertices_.size(), "no such vertex");
  std::vector<std::uint32_t> out;
  if (triangles_.empty()) {
    const auto it = on_line(v);
    if (std::next(it) != line_.end()) out.push_back(std::next(it)->second.vertex);
    if (it != line_.begin()) out.push_back(std::prev(it)->second.vertex);
    return out;
  }
  const std::uint32_t start = corner_of_[v];
  std::uint32_t t = start;
  do {
    const Triangle& tri = triangles_[t];
    const int i = corner(tri, v);
    // Takes the corner after v, then crosses the edge between v and the remaining corner. That
    // corner comes after v in the next triangle, so each neighbour is met once.
    const std::uint32_t u = tri.v[(i + 1) % 3];
    if (u != kGhost) out.push_back(u);
    t = tri.n[(i + 1) % 3];
  } while (t != start);
  return out;
}

std::optional<CdtFace> Cdt::FaceCursor::next() {
  while (slot_ < cdt_->triangles_.size()) {
    // `slot_` moves on before the test, so ghosts are passed over and calls after the end keep
    // giving none.
    const Triangle& t = cdt_->triangles_[slot_++];
    if (t.v[0] != kGhost && t.v[1] != kGhost && t.v[2] != kGhost) return t.v;
  }
  return std::nullopt;
}

std::size_t Cdt::face_count() const {
  std::size_t count = 0;
  for (std::uint32_t t = 0; t < triangles_.size(); ++t) count += is_ghost(t) ? 0 : 1;
  return count;
}

}  // namespace korvane::support
