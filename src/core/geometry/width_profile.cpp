#include "core/geometry/width_profile.hpp"

#include <algorithm>
#include <cmath>

#include "support/fault.hpp"

namespace korvane::core {

using support::Result;

namespace {

// Widths closer than this are the same width.
constexpr double kSameWidth = 1e-12;
// Knots closer than this in station get no slope between them.
constexpr double kShortestStretch = 1e-12;

bool same_width(double a, double b) { return std::fabs(a - b) < kSameWidth; }

// Index of the knot starting the stretch that holds s: the last knot at or before s, at
// most the last but one. The caller has handled s outside the knots.
std::size_t stretch_of(const std::vector<WidthKnot>& knots, double s) {
  std::size_t i = 0;
  if (!std::isnan(s)) {
    const auto after = std::upper_bound(
        knots.begin(), knots.end(), s,
        [](double value, const WidthKnot& knot) { return value < knot.station; });
    if (after != knots.begin()) i = static_cast<std::size_t>(after - knots.begin()) - 1;
  }
  return std::min(i, knots.size() - 2);
}

}  // namespace

Result<WidthProfile, GeometryError> WidthProfile::make(std::vector<WidthKnot> knots,
                                                       Taper taper) {
  if (knots.empty()) return support::fail(GeometryError::too_few_points(0));
  for (const auto& knot : knots) {
    if (!std::isfinite(knot.station)) return support::fail(GeometryError::non_finite_coordinate());
  }
  std::stable_sort(knots.begin(), knots.end(), [](const WidthKnot& a, const WidthKnot& b) {
    KORVANE_ASSERT(std::isfinite(a.station) && std::isfinite(b.station),
                   "stations were checked to be finite");
    return a.station < b.station;
  });

  const double first = knots.front().width;
  if (std::all_of(knots.begin(), knots.end(),
                  [first](const WidthKnot& k) { return same_width(k.width, first); })) {
    return constant(first);
  }

  // Drop every knot whose width matches both neighbours, judged before any is dropped;
  // a missing neighbour counts as matching.
  const std::size_t n = knots.size();
  std::vector<WidthKnot> kept;
  kept.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const bool as_before = i == 0 || same_width(knots[i].width, knots[i - 1].width);
    const bool as_after = i + 1 == n || same_width(knots[i].width, knots[i + 1].width);
    if (!(as_before && as_after)) kept.push_back(knots[i]);
  }
  // Widths drifting by less than the tolerance from knot to knot, yet by more overall, would
  // drop every knot: keep the two ends then.
  if (kept.empty()) kept = {knots.front(), knots.back()};
  return WidthProfile{std::move(kept), taper};
}

WidthProfile WidthProfile::constant(double width) {
  return WidthProfile{{WidthKnot{0, width}}, Taper::Linear};
}

Result<WidthProfile, GeometryError> WidthProfile::tapered(double start, double length, double w0,
                                                          double w1, Taper taper) {
  if (!(length > 0) || !std::isfinite(length) || !std::isfinite(start)) {
    return support::fail(GeometryError::non_finite_coordinate());
  }
  const double end = start + length;
  if (!std::isfinite(end)) return support::fail(GeometryError::non_finite_coordinate());
  return make({WidthKnot{start, w0}, WidthKnot{end, w1}}, taper);
}

double WidthProfile::width_at(const WidthProfile& profile, double s) {
  const auto& knots = profile.knots;
  KORVANE_ASSERT(!knots.empty(), "a width profile is never empty");
  double width;
  if (s <= knots.front().station) {
    width = knots.front().width;
  } else if (s >= knots.back().station) {
    width = knots.back().width;
  } else {
    const std::size_t i = stretch_of(knots, s);
    const WidthKnot& a = knots[i];
    const WidthKnot& b = knots[i + 1];
    const double ds = b.station - a.station;
    if (ds <= 0) {
      width = b.width;
    } else {
      double t = (s - a.station) / ds;
      if (profile.taper == Taper::Smooth) t = (3 - 2 * t) * t * t;
      width = a.width + (b.width - a.width) * t;
      // Between widths of very different sizes the sum can round to nothing or below it;
      // a taper between two widths never leaves the narrower.
      if (!(width > 0)) width = std::min(a.width, b.width);
    }
  }
  // A read map's lane may be zero wide where its file says so; no lane is narrower.
  KORVANE_ASSERT(width >= 0 && std::isfinite(width),
                 "no knot is negative and both tapers are monotone between knots");
  return width;
}

Poly3Profile WidthProfile::poly3_pieces(const WidthProfile& profile, double offset) {
  const auto& knots = profile.knots;
  std::vector<Poly3Piece> pieces;
  pieces.reserve(knots.size());
  for (std::size_t i = 0; i < knots.size(); ++i) {
    Poly3Piece piece{knots[i].station - offset, knots[i].width, 0, 0, 0};
    if (i + 1 < knots.size()) {
      const double ds = knots[i + 1].station - knots[i].station;
      const double dw = knots[i + 1].width - knots[i].width;
      if (ds > kShortestStretch) {
        if (profile.taper == Taper::Linear) {
          piece.b = dw / ds;
        } else {
          piece.c = 3 * dw / (ds * ds);
          piece.d = -2 * dw / (ds * ds * ds);
        }
      }
    }
    pieces.push_back(piece);
  }
  auto made = Poly3Profile::make(std::move(pieces));
  KORVANE_ASSERT(made.ok(), "every coefficient comes from a finite knot");
  return std::move(made).value();
}

}  // namespace korvane::core
