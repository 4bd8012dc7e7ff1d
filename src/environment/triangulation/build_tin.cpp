/*
 * Builds the TIN in one pass over a constrained triangulation: points are loaded in bulk, thinned
 * breakline points are inserted, segments are constrained, and nodes, triangles and pieces are
 * read out. Vertex indices tie the stages together, from the handles of each breakline to the
 * faces and the nodes. All breakline points go in before the first constraint, and the segments
 * are checked again after the last. Failures come back as a TinBuildError, including an allocation
 * failure caught in build_tin.
 */
#include "environment/triangulation/build_tin.hpp"

#include <new>
#include <utility>

#include "environment/triangulation/breakline_pieces.hpp"
#include "environment/triangulation/thin_breakline.hpp"
#include "environment/triangulation/tin_triangles.hpp"
#include "support/format.hpp"
#include "support/geometry/cdt.hpp"
#include "support/geometry/predicates.hpp"

namespace korvane::environment {

namespace {

using support::Cdt;
using support::CdtVertex;

// Judges x and y only; a height that is not finite passes here and is left for Tin::make to
// refuse.
bool plan_ok(const core::Point3& p) {
  return support::plan_coordinate_ok(p.x) && support::plan_coordinate_ok(p.y);
}

TinBuildError too_many_nodes() {
  return TinBuildError::refused(core::TinError::too_many_nodes(Cdt::kMaxVertices));
}

// A breakline's handles and which of its segments the triangulation breaks along.
struct Constrained {
  // Neighbours differ, because triangulate drops an immediate repeat, but the first and last may
  // be the same vertex.
  std::vector<std::uint32_t> handles;
  // One flag per segment: n on a ring of n handles, n − 1 on an open line, none for fewer than two
  // handles.
  std::vector<bool> followed;
  bool ring = false;  // closed with at least three handles: a segment from the last to the first
};

// Adds the segments of one breakline as constraints, in order.
void constrain(Cdt& cdt, Constrained& line) {
  const std::vector<std::uint32_t>& h = line.handles;
  const std::size_t n = h.size();
  // With two handles the closing segment would only retrace the first, so such a line is treated
  // as open.
  line.ring = line.ring && n >= 3;
  const std::size_t k = line.ring ? n : (n > 0 ? n - 1 : 0);
  line.followed.assign(k, false);
  for (std::size_t s = 0; s < k; ++s) {
    const std::uint32_t a = h[s], b = h[(s + 1) % n];
    // A segment that crosses a constraint already present is given up, so where two breaklines
    // cross, the earlier in the list wins.
    if (a == b || cdt.crosses_constraint(a, b)) continue;
    const std::uint64_t before = cdt.constraint_count();
    cdt.insert_constraint(a, b);
    // The count is compared because a segment that adds no constraint of its own must not be
    // marked; triangulate later clears marks that did not end as one edge.
    line.followed[s] = cdt.constraint_count() > before;
  }
}

support::Result<TinBuild, TinBuildError> triangulate(std::vector<core::Point3> points,
                                                     std::vector<BreaklineSpec> breaklines,
                                                     support::Cancellation* cancellation) {
  const auto stop = [&] { return cancellation && cancellation->stop_requested(); };
  // The points in one load. A point the triangulator refuses is left out alone: the rest of
  // the land stays.
  std::vector<CdtVertex> loadable;
  loadable.reserve(points.size());
  for (const core::Point3& p : points) {
    if (plan_ok(p)) loadable.push_back({p.x, p.y, p.z});
  }
  points = {};
  auto loaded = Cdt::load(loadable, Cdt::kMaxVertices, cancellation);
  if (!loaded.ok()) {
    // A stop is told apart from the other load failures, which are all reported as too many nodes.
    if (loaded.error().kind == support::CdtError::Kind::Stopped) {
      return support::fail(TinBuildError::stopped());
    }
    return support::fail(too_many_nodes());
  }
  Cdt cdt = std::move(loaded).value();
  loadable = {};

  // Every breakline thinned before any is inserted; then their points, each search starting at
  // the vertex inserted before.
  std::vector<std::vector<core::Point3>> thinned;
  thinned.reserve(breaklines.size());
  for (const BreaklineSpec& b : breaklines) thinned.push_back(thin_breakline(b.line, b.closed));
  std::vector<Constrained> lines(breaklines.size());
  std::uint32_t hint = support::kNoVertex;
  for (std::size_t i = 0; i < breaklines.size(); ++i) {
    lines[i].ring = breaklines[i].closed;
    for (const core::Point3& p : thinned[i]) {
      if (stop()) return support::fail(TinBuildError::stopped());
      // A refused point leaves no gap: the points on either side become neighbouring handles and
      // are joined directly.
      if (!plan_ok(p)) continue;
      const auto v = cdt.insert({p.x, p.y, p.z}, hint);
      if (!v.ok()) return support::fail(too_many_nodes());
      hint = *v;
      // Points that land on the vertex just used add no handle, which avoids a segment from a
      // vertex to itself.
      if (lines[i].handles.empty() || lines[i].handles.back() != hint) lines[i].handles.push_back(hint);
    }
  }
  thinned = {};

  // Constraints in breakline order; a segment is followed only where it is one edge at the end.
  for (Constrained& line : lines) {
    if (stop()) return support::fail(TinBuildError::stopped());
    constrain(cdt, line);
  }
  for (Constrained& line : lines) {
    const std::size_t n = line.handles.size();
    for (std::size_t s = 0; s < line.followed.size(); ++s) {
      // The modulo matters only for a ring's last segment, which returns to handle 0. Flags are
      // only ever cleared here, never set.
      if (line.followed[s]) line.followed[s] = cdt.joined(line.handles[s], line.handles[(s + 1) % n]);
    }
  }

  std::vector<core::Point3> nodes;
  nodes.reserve(cdt.vertex_count());
  // The vertex order must be kept, since the triangles refer to nodes by these indices.
  for (const CdtVertex& v : cdt.vertices()) nodes.push_back({v.x, v.y, v.z});
  std::vector<core::TinTriangle> triangles;
  // An upper bound, as flat faces are passed over below.
  triangles.reserve(cdt.face_count());
  // The cursor keeps a pointer to cdt, so the triangulation must stay alive and unchanged during
  // the loop.
  for (auto faces = tin_triangles(cdt); const auto t = faces.next();) {
    if (stop()) return support::fail(TinBuildError::stopped());
    triangles.push_back(*t);
  }

  std::vector<BreaklinePiece> pieces;
  for (std::size_t i = 0; i < breaklines.size(); ++i) {
    append_pieces(breaklines[i], followed_runs(lines[i].handles, lines[i].followed, lines[i].ring),
                  cdt.vertices(), pieces);
  }

  auto tin = core::Tin::make(std::move(nodes), std::move(triangles));
  if (!tin.ok()) return support::fail(TinBuildError::refused(std::move(tin).error()));
  return TinBuild{std::move(tin).value(), std::move(pieces)};
}

}  // namespace

std::string TinBuildError::message() const {
  switch (kind) {
    case Kind::Tin:
      break;
    case Kind::Stopped:
      return support::Stopped{}.message();
    case Kind::OutOfMemory:
      return support::format("out of memory triangulating {} nodes", nodes);
  }
  return tin.message();
}

support::Result<TinBuild, TinBuildError> build_tin(std::vector<core::Point3> points,
                                                   std::vector<BreaklineSpec> breaklines,
                                                   support::Cancellation* cancellation) {
  // Counted before the vectors are moved away, as the handler can no longer read their sizes. It
  // covers the input before skipping and thinning: 1000 points and two lines of 50 give 1100.
  double count = static_cast<double>(points.size());
  for (const BreaklineSpec& b : breaklines) count += static_cast<double>(b.line.size());
  try {
    return triangulate(std::move(points), std::move(breaklines), cancellation);
  } catch (const std::bad_alloc&) {
    return support::fail(TinBuildError::out_of_memory(count));
  }
}

}  // namespace korvane::environment
