#include "core/geometry/alignment.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/errors/map_range.hpp"

namespace korvane::core {

using support::Result;

namespace {

using Kind = PieceError::Kind;
using Argument = PieceError::Argument;

// Least horizontal extent of an alignment piece.
constexpr double kLeastExtent = 1e-9;

support::Err<PieceError> refused(Kind kind, Argument argument) {
  return support::fail(PieceError{kind, argument});
}

// The numbers every piece is given, and the height its end climbs to: nothing when they are
// finite and the height within what a map holds.
std::optional<PieceError> given_numbers(const Alignment& alignment, double length,
                                        double curvature, double rise) {
  if (!std::isfinite(length) || !std::isfinite(alignment.heading)) {
    return PieceError{Kind::NotFinite, Argument::Length};
  }
  if (!std::isfinite(curvature) || !std::isfinite(alignment.curvature)) {
    return PieceError{Kind::NotFinite, Argument::Curvature};
  }
  if (!std::isfinite(rise)) return PieceError{Kind::NotFinite, Argument::Rise};
  if (!in_map_range(alignment.position.z + rise)) {
    return PieceError{Kind::BeyondMapRange, Argument::Rise};
  }
  return std::nullopt;
}

// Whether every point within `reach` in plan of the alignment's end lies within what a map
// holds.
bool reach_held(const Alignment& alignment, double reach) {
  const Point3& p = alignment.position;
  return in_map_range(std::fabs(p.x) + reach) && in_map_range(std::fabs(p.y) + reach);
}

// Appends a curved piece and moves the end to it.
void append_curved(Alignment& alignment, Curve piece, double curvature) {
  const Point3 end = Curve::end(piece);
  auto tangent = Curve::end_tangent(piece);
  // Arcs and clothoids always have an end tangent.
  const Point3 direction = tangent.value();
  alignment.pieces.push_back(std::move(piece));
  alignment.position = end;
  alignment.heading = std::atan2(direction.y, direction.x);
  alignment.curvature = curvature;
}

// A curved piece's length checked: finite, long enough, and reaching no farther than `reach`
// allows (the piece's own bound on how far from its start it goes).
std::optional<PieceError> curved_length(const Alignment& alignment, double length,
                                        double reach) {
  if (!std::isfinite(length)) return PieceError{Kind::NotFinite, Argument::Length};
  if (!(length > kLeastExtent)) return PieceError{Kind::NoExtent, Argument::Length};
  if (!reach_held(alignment, reach)) return PieceError{Kind::BeyondMapRange, Argument::Length};
  return std::nullopt;
}

}  // namespace

Alignment Alignment::at(const Point3& start, double heading) {
  return Alignment{{}, start, heading, 0};
}

Result<void, PieceError> Alignment::line(Alignment& alignment, double length, double rise) {
  if (auto e = given_numbers(alignment, length, 0, rise)) return support::fail(*e);
  const Point3& from = alignment.position;
  const Point3 end{from.x + length * std::cos(alignment.heading),
                   from.y + length * std::sin(alignment.heading), from.z + rise};
  if (!in_map_range(end.x) || !in_map_range(end.y)) {
    return refused(Kind::BeyondMapRange, Argument::Length);
  }
  if (plan_distance(from, end) < kLeastExtent) return refused(Kind::NoExtent, Argument::Length);
  alignment.pieces.push_back(Curve{Line3{from, end}});
  alignment.position = end;
  alignment.curvature = 0;
  return {};
}

Result<void, PieceError> Alignment::arc(Alignment& alignment, double length, double curvature,
                                        double rise) {
  // An arc reaches no farther from its start than its length, nor than its circle's diameter.
  const double reach =
      curvature == 0 ? length : std::min(length, 2 / std::fabs(curvature));
  if (auto e = curved_length(alignment, length, reach)) return support::fail(*e);
  if (auto e = given_numbers(alignment, length, curvature, rise)) return support::fail(*e);
  if (!std::isfinite(alignment.heading + curvature * length)) {
    return refused(Kind::NotFinite, Argument::Curvature);
  }
  append_curved(alignment,
                Curve{Arc3{alignment.position, alignment.heading, curvature, length,
                           alignment.position.z + rise}},
                curvature);
  return {};
}

Result<void, PieceError> Alignment::spiral(Alignment& alignment, double length,
                                           double curvature_end, double rise) {
  if (auto e = curved_length(alignment, length, length)) return support::fail(*e);
  if (auto e = given_numbers(alignment, length, curvature_end, rise)) return support::fail(*e);
  const Clothoid3 clothoid{alignment.position, alignment.heading, alignment.curvature,
                           curvature_end, length, alignment.position.z + rise};
  if (!std::isfinite(Clothoid3::heading_at(clothoid, length))) {
    return refused(Kind::NotFinite, Argument::Curvature);
  }
  append_curved(alignment, Curve{clothoid}, curvature_end);
  return {};
}

}  // namespace korvane::core
