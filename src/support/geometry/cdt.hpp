// Constrained Delaunay triangulation in the plan, each vertex carrying a height.
//
//   auto cdt = Cdt::load(points);               // one pass; equal plan positions merged
//   auto v = cdt->insert({x, y, z}, hint);      // walks from the hint vertex
//   if (!cdt->crosses_constraint(a, b)) cdt->insert_constraint(a, b);
//   cdt->insert_constraint_splitting(a, b, [](double x, double y) { return CdtVertex{x, y, 0}; });
//   for (const CdtWalkStep& step : cdt->walk(a, b)) ...   // vertices passed, edges along, crossed
//   for (auto cursor = cdt->faces(); auto face = cursor.next();) ...
//
// Vertices keep the order they were added in (the loaded points, then each insertion) and are
// addressed by that index; there is one vertex per plan position. The faces cover the convex
// hull of the vertices exactly and run anticlockwise. While all vertices lie on one line there
// are no faces, and consecutive vertices along the line are joined by edges.
//
// Every decision goes through the exact predicates of predicates.hpp, so coordinates must pass
// `plan_coordinate_ok`. Nothing is drawn at random and no order depends on addresses or hashes:
// one sequence of calls gives one triangulation on every run and machine. Four points on one
// circle are never flipped between, so a square lattice keeps the diagonals it was given.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/cancellation.hpp"
#include "support/geometry/predicates.hpp"
#include "support/result.hpp"

namespace korvane::support {

// A vertex's plan position with what it carries: a height and a flag byte of the caller's
// (the terrain marks the vertices of road outlines with it).
struct CdtVertex {
  double x = 0;
  double y = 0;
  double z = 0;
  std::uint8_t outline = 0;

  friend bool operator==(const CdtVertex&, const CdtVertex&) = default;
};

// Three vertex indices, anticlockwise.
using CdtFace = std::array<std::uint32_t, 3>;

inline constexpr std::uint32_t kNoVertex = 0xFFFFFFFFu;

// One step of a walk along the straight line between two vertices: a vertex the line passes
// through (`b` is kNoVertex), an edge it runs along, or an edge it crosses, in order from the
// start. The start and end vertices themselves are not steps.
struct CdtWalkStep {
  enum class Kind : std::uint8_t { Vertex, Along, Crossed };

  Kind kind = Kind::Vertex;
  std::uint32_t a = kNoVertex;
  std::uint32_t b = kNoVertex;
  bool constraint = false;  // the edge is a constraint

  friend bool operator==(const CdtWalkStep&, const CdtWalkStep&) = default;
};

struct CdtError {
  enum class Kind : std::uint8_t {
    BadCoordinate,    // value: the point's position in the list handed over (0 for one point)
    TooManyVertices,  // value: the most vertices the triangulation may hold
    Stopped,          // the caller's cancellation said stop
    Unsettled,        // value: the steps a splitting insertion took before it gave up
  };

  Kind kind = Kind::BadCoordinate;
  std::uint64_t value = 0;

  std::string message() const;

  friend bool operator==(const CdtError&, const CdtError&) = default;
};

class Cdt {
 public:
  // Triangles are counted in 32 bits too, and there are about two per vertex.
  static constexpr std::uint32_t kMaxVertices = 0x80000000u;

  Cdt() = default;

  // A triangulation of `points`, refused whole when a coordinate fails `plan_coordinate_ok` or
  // there would be more than `vertex_limit` vertices. Points at one plan position make one
  // vertex, at the index of the first of them, with the height and outline byte of the last. With a
  // cancellation, asked vertex by vertex, a stop ends it with Stopped.
  static Result<Cdt, CdtError> load(std::span<const CdtVertex> points,
                                    std::uint32_t vertex_limit = kMaxVertices,
                                    Cancellation* cancellation = nullptr);

  // Adds a vertex, or gives the vertex already at that plan position its height and outline
  // byte. The search starts at `hint` (any vertex; by default the one added or found last).
  // Refused, with nothing changed, for a bad coordinate or a vertex beyond the limit.
  Result<std::uint32_t, CdtError> insert(const CdtVertex& point, std::uint32_t hint = kNoVertex);

  // Room for `vertices` more vertices and their triangles (about two each), so that a run of
  // insertions whose count the caller knows grows nothing on the way.
  void reserve(std::size_t vertices);

  // Whether the segment between vertices a and b crosses a constraint edge at a point inside
  // both; touching one at a vertex or running along one does not count.
  bool crosses_constraint(std::uint32_t a, std::uint32_t b) const;

  // Makes the segment between vertices a and b a chain of constraint edges, split at every
  // vertex lying on it. Returns false, with nothing changed, when the segment crosses a
  // constraint edge (see `crosses_constraint`).
  bool insert_constraint(std::uint32_t a, std::uint32_t b);

  // As insert_constraint, but where the segment crosses a constraint edge at a point inside
  // both, a vertex is added there, carrying what `at(x, y)` gives for the crossing point (its
  // own x and y are set to the point), and both constraints are split at it. The first vertex
  // that cannot be added (the vertex limit) ends it with that error, the pieces before it made.
  // The crossing point is rounded: where it does not lie exactly on the crossed edge, that
  // edge is replaced by the two constraint edges to the new vertex. A crossing within a
  // billionth of the longer segment's length of a vertex (an end of either segment, or a
  // corner of the triangle it falls in) is taken at that vertex, which keeps its own data:
  // two constraints that end almost together, or run along each other, meet there instead
  // of being cut again and again at points a rounding apart. Every split takes a step; after
  // `step_limit` steps (by default a bound above what any input needs) the rest of the
  // segment is left out and the call ends with Unsettled, the pieces before it made.
  using CrossingData = std::function<CdtVertex(double x, double y)>;
  static constexpr std::uint64_t kNoStepLimit = ~std::uint64_t{0};
  Result<void, CdtError> insert_constraint_splitting(std::uint32_t a, std::uint32_t b,
                                                     const CrossingData& at,
                                                     std::uint64_t step_limit = kNoStepLimit);

  // The steps along the straight line from vertex a to vertex b (see CdtWalkStep).
  std::vector<CdtWalkStep> walk(std::uint32_t a, std::uint32_t b) const;

  // How many edges are constraints.
  std::uint64_t constraint_count() const { return constraints_; }

  std::span<const CdtVertex> vertices() const { return vertices_; }
  // The vertices, taken out whole; the triangulation is left empty, its memory given back.
  std::vector<CdtVertex> take_vertices() &&;
  std::uint32_t vertex_count() const { return static_cast<std::uint32_t>(vertices_.size()); }

  // Whether an edge joins vertices a and b; whether that edge is a constraint.
  bool joined(std::uint32_t a, std::uint32_t b) const;
  bool is_constraint(std::uint32_t a, std::uint32_t b) const;

  // The vertices joined to v by an edge, anticlockwise round it.
  std::vector<std::uint32_t> neighbours(std::uint32_t v) const;

  // Steps over the faces in a fixed order.
  class FaceCursor {
   public:
    explicit FaceCursor(const Cdt& cdt) : cdt_(&cdt) {}
    std::optional<CdtFace> next();

   private:
    const Cdt* cdt_;
    std::size_t slot_ = 0;
  };
  FaceCursor faces() const { return FaceCursor(*this); }
  std::size_t face_count() const;

 private:
  // The vertex at infinity: every hull edge has a triangle with it outside.
  static constexpr std::uint32_t kGhost = 0xFFFFFFFEu;
  static constexpr std::uint32_t kNoTriangle = 0xFFFFFFFFu;

  // Corners anticlockwise; edge i lies opposite corner i, between corners i+1 and i+2, and
  // n[i] is the triangle across it. Bit i of `fixed` marks edge i as a constraint.
  struct Triangle {
    std::array<std::uint32_t, 3> v{};
    std::array<std::uint32_t, 3> n{};
    std::uint8_t fixed = 0;
  };

  // A vertex of the line the vertices form while there are no faces.
  struct LineVertex {
    std::uint32_t vertex = 0;
    bool fixed_next = false;  // the edge to the next vertex along the line is a constraint
  };

  // Where a point lies: strictly inside a triangle (the hull's outside counts as the triangles
  // with the ghost vertex), inside edge `index` of a triangle, or on vertex `index`.
  struct Location {
    enum class Kind : std::uint8_t { Face, Edge, Vertex };
    Kind kind = Kind::Face;
    std::uint32_t triangle = kNoTriangle;
    std::uint32_t index = 0;
  };

  // Where the ray from a vertex h towards a point leaves h, with h corner `index` of
  // `triangle`: along that triangle's edge from h to its next corner, into the inside of that
  // triangle, or (h on the hull) out into ghost `triangle`.
  struct Departure {
    enum class Kind : std::uint8_t { Along, Into, Outside };
    Kind kind = Kind::Into;
    std::uint32_t triangle = kNoTriangle;
    std::uint32_t index = 0;
  };

  // An edge between two vertices, with a triangle that probably still has it.
  struct EdgeRef {
    std::uint32_t triangle;
    std::uint32_t a;
    std::uint32_t b;
  };

  static int orient(const CdtVertex& a, const CdtVertex& b, const CdtVertex& c) {
    return orient2d(a.x, a.y, b.x, b.y, c.x, c.y);
  }
  int orient(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
    return orient(vertices_[a], vertices_[b], vertices_[c]);
  }

  // cdt_locate.cpp
  Departure depart(std::uint32_t h, const CdtVertex& p) const;
  Location locate(const CdtVertex& p, std::uint32_t from) const;

  // cdt_topology.cpp
  static int corner(const Triangle& t, std::uint32_t v);
  static int facing(const Triangle& t, std::uint32_t neighbour);
  bool is_ghost(std::uint32_t t) const;
  void repoint(std::uint32_t t, std::uint32_t from, std::uint32_t to);
  void touch(std::uint32_t t);
  std::uint32_t add_triangle(const Triangle& t);
  // Both push the triangles they leave round p, each with p as corner 0.
  void split_face(std::uint32_t t, std::uint32_t p, std::vector<std::uint32_t>& made);
  void split_edge(std::uint32_t t, int e, std::uint32_t p, std::vector<std::uint32_t>& made);
  void flip(std::uint32_t t, int e);
  void settle_around(std::uint32_t p, std::vector<std::uint32_t>& stack);
  void build_fan(std::uint32_t apex);
  std::optional<std::pair<std::uint32_t, int>> find_edge(std::uint32_t a, std::uint32_t b,
                                                         std::uint32_t hint) const;

  // cdt.cpp
  void place(std::uint32_t v, const Location& where);
  void place_on_line(std::uint32_t v);
  std::map<std::pair<double, double>, LineVertex>::const_iterator on_line(std::uint32_t v) const;

  // cdt_constraint.cpp
  // One piece of a segment: from its start to the first vertex on it.
  struct Segment {
    std::uint32_t end = kNoVertex;
    // When the piece is an edge already: a triangle with it and the edge's index there.
    std::uint32_t triangle = kNoTriangle;
    int edge = 0;
    std::vector<EdgeRef> crossed;     // otherwise the edges it crosses, in order
    std::vector<bool> crossed_fixed;  // whether each is a constraint
    bool crosses_fixed = false;       // one of them is a constraint
  };
  void walk_segment(std::uint32_t from, std::uint32_t to, Segment& out) const;
  void fix_edge(std::uint32_t t, int e);
  void unfix_edge(std::uint32_t a, std::uint32_t b);
  void fix_line(std::uint32_t a, std::uint32_t b);
  // Makes the piece `walk_segment` found from `from` a constraint edge.
  void constrain_piece(std::uint32_t from, Segment& piece);
  // The vertex for a crossing at `point` near the constraint edge (p, q): one already there or
  // within `reach` of it among the corners round it, else a new one carrying `point`.
  Result<std::uint32_t, CdtError> crossing_vertex(std::uint32_t p, const CdtVertex& point,
                                                  double reach);
  // The constraint edge (p, q) led through v instead, where v lies beside it.
  void lead_through(std::uint32_t p, std::uint32_t q, std::uint32_t v);
  // Flips the edges crossing the segment away; returns the edges made that do not cross it.
  std::vector<EdgeRef> open_segment(std::uint32_t from, std::uint32_t to,
                                    const std::vector<EdgeRef>& crossing);
  void make_delaunay(std::vector<EdgeRef>& edges);

  std::vector<CdtVertex> vertices_;
  std::vector<std::uint32_t> corner_of_;  // per vertex: a triangle with it as a corner
  std::vector<Triangle> triangles_;       // empty while the vertices lie on one line
  std::map<std::pair<double, double>, LineVertex> line_;  // the vertices while on one line
  std::uint64_t constraints_ = 0;
  std::uint32_t limit_ = kMaxVertices;
  std::uint32_t last_ = kNoVertex;
  std::vector<std::uint32_t> pending_;  // triangles to check round a new vertex
  // What insert_constraint_splitting works in, kept from call to call (nothing it calls
  // splits again).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> todo_;
  Segment piece_;
};

}  // namespace korvane::support
