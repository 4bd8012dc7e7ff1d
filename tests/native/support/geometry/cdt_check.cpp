/*
 * Checks a finished triangulation from its vertices, faces and constraints alone, deciding
 * orientation, area and circle tests with exact numbers so that rounding can't hide or invent a
 * fault. The faces are first turned into a table of edges with the corner opposite each, and the
 * constraint, Delaunay and neighbour checks then read that table. Vertices that all lie on one
 * line have no hull area; for them the checks that need faces are skipped.
 */
#include "support/geometry/cdt_check.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "support/geometry/exact_oracle.hpp"

namespace korvane::test {

using support::Cdt;
using support::CdtFace;
using support::CdtVertex;

std::vector<CdtFace> all_faces(const Cdt& cdt) {
  std::vector<CdtFace> faces;
  for (auto cursor = cdt.faces(); auto face = cursor.next();) faces.push_back(*face);
  return faces;
}

namespace {

using Edge = std::pair<std::uint32_t, std::uint32_t>;

// The smaller index goes first, so both directions of an edge share one key.
Edge undirected(std::uint32_t a, std::uint32_t b) { return {std::min(a, b), std::max(a, b)}; }

// Twice the area of the convex hull, or nothing when the points lie on one line.
std::optional<Big> twice_hull_area(std::span<const CdtVertex> v, const std::vector<BigPoint>& p) {
  if (v.size() < 3) return std::nullopt;
  std::vector<std::uint32_t> order(v.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return v[a].x != v[b].x ? v[a].x < v[b].x : v[a].y < v[b].y;
  });
  std::vector<std::uint32_t> hull;
  // Builds one side of the hull from points in sorted order; run backwards it adds the other side.
  // `floor` keeps the second run from popping corners of the first. Points that do not turn left
  // are dropped, so vertices on a hull edge are no corners.
  const auto chain = [&](auto begin, auto end) {
    const std::size_t floor = hull.size();
    for (auto it = begin; it != end; ++it) {
      while (hull.size() >= floor + 2 &&
             exact_orient(p[hull[hull.size() - 2]], p[hull.back()], p[*it]) <= 0) {
        hull.pop_back();
      }
      hull.push_back(*it);
    }
    // The last point starts the other chain, so it would appear twice.
    hull.pop_back();
  };
  chain(order.begin(), order.end());
  chain(order.rbegin(), order.rend());
  // Points on one line leave just their two ends.
  if (hull.size() < 3) return std::nullopt;
  Big area(0);
  // A fan from the first corner; the hull is convex and anticlockwise, so no triangle counts
  // negatively.
  for (std::size_t i = 1; i + 1 < hull.size(); ++i) area = area + twice_area(p[hull[0]], p[hull[i]], p[hull[i + 1]]);
  return area;
}

}  // namespace

std::vector<std::string> cdt_faults(const Cdt& cdt, std::span<const Segment> constraints) {
  std::vector<std::string> faults;
  const auto v = cdt.vertices();
  std::vector<double> xy;
  for (const CdtVertex& c : v) {
    xy.push_back(c.x);
    xy.push_back(c.y);
  }
  const std::vector<BigPoint> p = exact_points(xy);
  const std::vector<CdtFace> faces = all_faces(cdt);
  const auto name = [](const CdtFace& f) {
    return std::to_string(f[0]) + "," + std::to_string(f[1]) + "," + std::to_string(f[2]);
  };

  // Faces, their directed edges and their areas.
  std::set<Edge> directed;
  std::map<Edge, std::vector<std::pair<std::size_t, std::uint32_t>>> sides;  // face, far corner
  std::vector<bool> used(v.size(), false);
  Big area(0);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const CdtFace& face = faces[f];
    // Zero counts as a fault too, which catches faces with no area.
    if (exact_orient(p[face[0]], p[face[1]], p[face[2]]) <= 0) faults.push_back("face " + name(face) + " is not anticlockwise");
    area = area + twice_area(p[face[0]], p[face[1]], p[face[2]]);
    for (int i = 0; i < 3; ++i) {
      const std::uint32_t a = face[(i + 1) % 3], b = face[(i + 2) % 3];
      used[face[i]] = true;
      // Neighbouring faces run along a shared edge in opposite directions, so the same direction
      // twice means that two faces lie on the same side of it.
      if (!directed.insert({a, b}).second) faults.push_back("face " + name(face) + " repeats an edge");
      sides[undirected(a, b)].push_back({f, face[i]});
    }
  }
  const std::optional<Big> hull = twice_hull_area(v, p);
  if (!hull) {
    if (!faces.empty()) faults.push_back("collinear vertices have faces");
  } else {
    // An exact comparison: a gap or an overlap can't pass as rounding.
    if (!(area == *hull)) faults.push_back("the faces do not add up to the hull");
    for (std::uint32_t i = 0; i < v.size(); ++i) {
      if (!used[i]) faults.push_back("vertex " + std::to_string(i) + " is on no face");
    }
  }

  // The constraint edges: each segment split at the vertices lying on it.
  std::set<Edge> fixed;
  for (const auto& [a, b] : constraints) {
    std::vector<std::uint32_t> on;
    for (std::uint32_t c = 0; c < v.size(); ++c) {
      // Collinear vertices are kept if they lie in the segment's bounding box, ends included. For
      // a segment from (0,0) to (4,4) with a vertex at (2,2), three are found, giving two edges.
      if (exact_orient(p[a], p[b], p[c]) != 0) continue;
      if (v[c].x < std::min(v[a].x, v[b].x) || v[c].x > std::max(v[a].x, v[b].x)) continue;
      if (v[c].y < std::min(v[a].y, v[b].y) || v[c].y > std::max(v[a].y, v[b].y)) continue;
      on.push_back(c);
    }
    std::sort(on.begin(), on.end(), [&](std::uint32_t c, std::uint32_t d) {
      return v[c].x != v[d].x ? v[c].x < v[d].x : v[c].y < v[d].y;
    });
    // A set, so a stretch shared by overlapping segments is counted once.
    for (std::size_t i = 0; i + 1 < on.size(); ++i) fixed.insert(undirected(on[i], on[i + 1]));
  }
  for (const auto& [a, b] : fixed) {
    const std::string edge = std::to_string(a) + "-" + std::to_string(b);
    if (!cdt.is_constraint(a, b)) faults.push_back("constraint edge " + edge + " is missing");
    if (hull && !sides.contains({a, b})) faults.push_back("constraint edge " + edge + " is on no face");
  }
  // Every expected edge has been looked up above, so a differing count also reveals constraints
  // nobody asked for.
  if (cdt.constraint_count() != fixed.size()) {
    faults.push_back("the constraint count is " + std::to_string(cdt.constraint_count()) +
                     ", not " + std::to_string(fixed.size()));
  }

  // Every other inner edge is locally Delaunay.
  for (const auto& [edge, faces_of] : sides) {
    // Hull edges have one face and nothing to compare; constraint edges are allowed to break the
    // Delaunay rule.
    if (faces_of.size() != 2 || fixed.contains(edge)) continue;
    const CdtFace& face = faces[faces_of[0].first];
    // Strictly inside only: with four corners on one circle, either diagonal is accepted.
    if (exact_incircle(p[face[0]], p[face[1]], p[face[2]], p[faces_of[1].second]) > 0) {
      faults.push_back("edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) +
                       " is not locally Delaunay");
    }
  }

  // Each vertex's neighbours.
  std::vector<std::set<std::uint32_t>> expected(v.size());
  for (const auto& [edge, faces_of] : sides) {
    expected[edge.first].insert(edge.second);
    expected[edge.second].insert(edge.first);
  }
  if (hull) {
    for (std::uint32_t i = 0; i < v.size(); ++i) {
      const std::vector<std::uint32_t> got = cdt.neighbours(i);
      // The size is compared as well because the set would hide a neighbour listed twice.
      if (std::set<std::uint32_t>(got.begin(), got.end()) != expected[i] || got.size() != expected[i].size()) {
        faults.push_back("vertex " + std::to_string(i) + " has the wrong neighbours");
      }
    }
  }
  if (faults.size() > 20) faults.resize(20);
  return faults;
}

}  // namespace korvane::test
