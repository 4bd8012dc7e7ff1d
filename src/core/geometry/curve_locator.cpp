/*
 * Finds the point and tangent at a station along a curve, either in one call or through a locator
 * that keeps its samples for many calls. Both ways first try a direct evaluation, which answers
 * for lines, arcs and clothoids. Beziers and polylines are interpolated between samples, and a
 * composite passes a local station on to one of its pieces. The two ways must give equal results,
 * so their searches have to agree on ties, on stations off the curve and on NaN.
 */
#include "core/geometry/curve_locator.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/geometry/clothoid_walk.hpp"
#include "core/geometry/overload.hpp"
#include "support/fault.hpp"

namespace korvane::core {

using support::Result;

namespace {

using R = Result<CurveSample, GeometryError>;

// The index of the last sample at or before s, 0 when none is (s before the start, or not a
// number).
std::size_t last_at_or_before(std::span<const CurveSample> samples, double s, bool ascending) {
  if (ascending) {
    // The binary search would end at the last sample for NaN, since no comparison with it holds,
    // while the scan below ends at 0; this line keeps the two alike.
    if (std::isnan(s)) return 0;
    const auto above = std::upper_bound(
        samples.begin(), samples.end(), s,
        [](double value, const CurveSample& sample) { return value < sample.station; });
    return above == samples.begin() ? 0 : static_cast<std::size_t>(above - samples.begin()) - 1;
  }
  // Scanning from the back needs no order: for stations 0, 5, 3, 8 and s = 4 it stops at index 2,
  // whose station is 3.
  for (std::size_t k = samples.size(); k-- > 0;) {
    if (samples[k].station <= s) return k;
  }
  return 0;
}

// Line, arc and clothoid: evaluated at s; nothing to prepare.
std::optional<R> direct(const Curve& curve, double s) {
  return std::visit(
      Overload{
          [&](const Line3& l) -> std::optional<R> {
            const auto t = unit(l.end - l.start);
            if (!t) return R(support::fail(GeometryError::zero_length_vector()));
            const double u = s / plan_distance(l.start, l.end);
            return R(CurveSample{s, l.start + u * (l.end - l.start), *t});
          },
          [&](const Arc3& a) -> std::optional<R> {
            const auto at = Arc3::eval(a, s);
            return R(CurveSample{s, at.point, at.tangent});
          },
          [&](const Clothoid3& c) -> std::optional<R> {
            return R(CurveSample{s, ClothoidWalk(c).advance_to(s), Clothoid3::tangent_at(c, s)});
          },
          [](const Bezier3&) -> std::optional<R> { return std::nullopt; },
          [](const Polyline3&) -> std::optional<R> { return std::nullopt; },
          [](const CompositeCurve&) -> std::optional<R> { return std::nullopt; },
      },
      curve.shape);
}

void assert_points(const Curve& curve) {
  if (const auto* p = std::get_if<Polyline3>(&curve.shape)) {
    KORVANE_ASSERT(!p->points.empty(), "a polyline handed to sample_at has points");
  }
}

// The piece a composite's station s falls on: the first whose end (acc + its length) is at
// or past s, else the last; with the station where it starts.
std::pair<std::size_t, double> piece_at(std::span<const double> starts,
                                        std::span<const double> ends, double s, bool ascending) {
  // Needs at least one piece, or the subtraction wraps; sample_at turns an empty composite away
  // before it calls this.
  const std::size_t last = ends.size() - 1;
  if (ascending) {
    // With NaN the scan below finds no end at or past s and falls to the last piece; lower_bound
    // would give the first.
    if (std::isnan(s)) return {last, starts[last]};
    // A station on a joint belongs to the piece that ends there: with ends 10 and 25, s = 10 gives
    // piece 0 and s = 12 gives piece 1, which starts at 10.
    const auto at = std::lower_bound(ends.begin(), ends.end(), s);
    if (at == ends.end()) return {last, starts[last]};
    const auto k = static_cast<std::size_t>(at - ends.begin());
    return {k, starts[k]};
  }
  for (std::size_t k = 0; k < ends.size(); ++k) {
    if (ends[k] >= s) return {k, starts[k]};
  }
  return {last, starts[last]};
}

// Each piece's start and end along the composite, added up as the walk adds them.
void measure_pieces(std::span<const double> lengths, std::vector<double>& starts,
                    std::vector<double>& ends) {
  double acc = 0;
  starts.reserve(lengths.size());
  ends.reserve(lengths.size());
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    starts.push_back(acc);
    ends.push_back(acc + lengths[k]);
    if (k + 1 < lengths.size()) acc += lengths[k];
  }
}

// Whether value(item) ascends along the items (equal neighbours allowed, none not a number).
template <class T, class Value>
bool ascends(std::span<const T> items, Value value) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    // NaN is tested by itself because a list of one item has no neighbour to compare it with.
    if (std::isnan(value(items[i])) || (i > 0 && !(value(items[i - 1]) <= value(items[i])))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool stations_ascend(std::span<const CurveSample> samples) {
  return ascends(samples, [](const CurveSample& sample) { return sample.station; });
}

CurveSample sample_between(std::span<const CurveSample> samples, double s, bool ascending) {
  KORVANE_ASSERT(samples.size() >= 2, "a curve always samples at least its two ends");
  // Capping the index at the last but one keeps i + 1 in range and extends the last interval past
  // the end: stations 0, 4, 10 and s = 12 give i = 1 and u = 8 / 6.
  const std::size_t i = std::min(last_at_or_before(samples, s, ascending), samples.size() - 2);
  const CurveSample& a = samples[i];
  const CurveSample& b = samples[i + 1];
  const double span = b.station - a.station;
  // Two samples may share a station, as at a vertical edge; u = 0 then takes the first of them
  // instead of dividing by zero.
  const double u = span > 0 ? (s - a.station) / span : 0;
  const Point3 point = a.point + u * (b.point - a.point);
  // A blend of two unit vectors is shorter than one, so it is normalised again; where opposite
  // tangents cancel out, the earlier one stands in.
  const Point3 tangent = unit((1 - u) * a.tangent + u * b.tangent).value_or(a.tangent);
  return {s, point, tangent};
}

R sample_curve_at(const Curve& curve, double s, double step) {
  if (auto at = direct(curve, s)) return std::move(*at);
  assert_points(curve);
  if (const auto* composite = std::get_if<CompositeCurve>(&curve.shape)) {
    const auto& pieces = composite->pieces;
    if (pieces.empty()) return support::fail(GeometryError::no_horizontal_extent());
    double acc = 0;
    std::size_t used = pieces.size() - 1;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const double length = Curve::length(pieces[k]);
      if (acc + length >= s) {
        used = k;
        break;
      }
      // The last length is left out so that acc remains the start of the last piece when s lies
      // past every end: lengths 10 and 15 with s = 30 give the local station 20 on the second
      // piece.
      if (k + 1 < pieces.size()) acc += length;
    }
    auto sample = sample_curve_at(pieces[used], s - acc, step);
    if (!sample) return sample;
    sample->station = s;
    return sample;
  }
  auto samples = Curve::sample(curve, step);
  if (!samples) return support::fail(std::move(samples).error());
  return sample_between(*samples, s, false);
}

CurveLocator::CurveLocator(const Curve& curve, double step) : curve_(&curve) {
  const Curve::Kind kind = curve.kind();
  if (kind == Curve::Kind::Bezier || kind == Curve::Kind::Polyline) {
    assert_points(curve);
    auto samples = Curve::sample(curve, step);
    if (!samples) {
      // The error is kept for sample_at to return, as a constructor has no result to carry it.
      error_ = std::move(samples).error();
      return;
    }
    samples_ = std::move(samples).value();
    ascending_ = stations_ascend(samples_);
  } else if (const auto* composite = std::get_if<CompositeCurve>(&curve.shape)) {
    std::vector<double> lengths;
    lengths.reserve(composite->pieces.size());
    pieces_.reserve(composite->pieces.size());
    for (const Curve& piece : composite->pieces) {
      lengths.push_back(Curve::length(piece));
      // Each nested locator points at a piece inside the composite, so the composite's list of
      // pieces must not be changed or reallocated while this locator is in use.
      pieces_.emplace_back(piece, step);
    }
    measure_pieces(lengths, starts_, ends_);
    ends_ascend_ = ascends(std::span<const double>(ends_), [](double end) { return end; });
  }
}

R CurveLocator::sample_at(double s) const {
  if (auto at = direct(*curve_, s)) return std::move(*at);
  if (error_) return support::fail(*error_);
  if (curve_->kind() == Curve::Kind::Composite) {
    if (pieces_.empty()) return support::fail(GeometryError::no_horizontal_extent());
    const auto [used, acc] = piece_at(starts_, ends_, s, ends_ascend_);
    auto sample = pieces_[used].sample_at(s - acc);
    if (!sample) return sample;
    // The piece answered with its local station; the caller gets back the station it asked for.
    sample->station = s;
    return sample;
  }
  return sample_between(samples_, s, ascending_);
}

}  // namespace korvane::core
