// The file's own record of each plan-view geometry, read from its kind's element.
#include <cmath>
#include <optional>
#include <string>

#include "opendrive/document_values.hpp"
#include "opendrive/read/geometry/plan_pieces.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// The cubic of the four named coefficients, each finite (NonFiniteCoordinate otherwise).
support::Result<Cubic, OpenDriveReadError> read_cubic(const XmlElement& element,
                                                      std::string_view a, std::string_view b,
                                                      std::string_view c, std::string_view d) {
  // Each read returns its error at once, so the finiteness check below is reached only when all
  // four coefficients could be read.
  Cubic cubic;
  KORVANE_TRY_ASSIGN(cubic.a, number_or(element, a, 0));
  KORVANE_TRY_ASSIGN(cubic.b, number_or(element, b, 0));
  KORVANE_TRY_ASSIGN(cubic.c, number_or(element, c, 0));
  KORVANE_TRY_ASSIGN(cubic.d, number_or(element, d, 0));
  for (const double v : {cubic.a, cubic.b, cubic.c, cubic.d}) {
    if (!std::isfinite(v)) return support::fail(core::GeometryError::non_finite_coordinate());
  }
  return cubic;
}

}  // namespace

support::Result<FilePiece, OpenDriveReadError> file_record(const PlanGeometry& geometry,
                                                           const XmlElement& kind) {
  // The kind starts as Line and both curvatures as 0. An element name matched by no branch below
  // therefore leaves a straight piece of the geometry's own heading and length.
  FilePiece piece;
  piece.s = geometry.s;
  piece.x = geometry.x;
  piece.y = geometry.y;
  piece.hdg = geometry.hdg;
  piece.length = geometry.length;
  piece.line = geometry.line;
  if (kind.name == "paramPoly3") {
    KORVANE_TRY_ASSIGN(piece.u, read_cubic(kind, "aU", "bU", "cU", "dU"));
    KORVANE_TRY_ASSIGN(piece.v, read_cubic(kind, "aV", "bV", "cV", "dV"));
    piece.kind = FilePiece::Kind::ParamPoly3;
    // Without a word the standard lists, the parameter runs over [0, 1].
    const std::optional<std::string> range = attribute_text(kind, "pRange");
    // With `arcLength` and a length of 50 the parameter runs from 0 to 50. An absent attribute
    // compares unequal, so it gives 1 like every other word.
    piece.p_range = range == "arcLength" ? geometry.length : 1.0;
    // Measured last, since it takes both cubics and the range as they now stand; PieceWalk turns a
    // distance into a parameter through it.
    piece.arc = CubicArc(piece.u, piece.v, piece.p_range);
  } else if (kind.name == "poly3") {
    piece.kind = FilePiece::Kind::Poly3;
    KORVANE_TRY_ASSIGN(piece.v, read_cubic(kind, "a", "b", "c", "d"));
  } else if (kind.name == "arc") {
    piece.kind = FilePiece::Kind::Arc;
    // arc_point reads this one curvature alone, so curv_end stays 0 for an arc.
    KORVANE_TRY_ASSIGN(piece.curv_start, number(kind, "curvature"));
  } else if (kind.name == "spiral") {
    piece.kind = FilePiece::Kind::Spiral;
    KORVANE_TRY_ASSIGN(piece.curv_start, number(kind, "curvStart"));
    KORVANE_TRY_ASSIGN(piece.curv_end, number(kind, "curvEnd"));
  }
  return piece;
}

}  // namespace korvane::opendrive
