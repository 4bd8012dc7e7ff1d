/*
 * Turns a curve into a list of samples, each a station in plan length with its point and tangent.
 * Each shape has its own append function, chosen by append_samples, and all of them write to the
 * end of one shared vector; a composite calls back into append_samples for its pieces and then
 * shifts their stations. The public functions build on that list: they add extra stations in order
 * or reduce the samples to a polyline. An append function may fail with samples already written,
 * so whoever owns the vector has to discard or trim it.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "core/geometry/clothoid_walk.hpp"
#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/curve_locator.hpp"
#include "core/geometry/overload.hpp"
#include "support/fault.hpp"

namespace korvane::core {

using support::Result;

namespace {

using Samples = std::vector<CurveSample>;
using Done = Result<void, GeometryError>;

// Refuses a sampling that would hold more than the most points a curve may derive; `base`
// is where the caller's own samples begin in `out`.
Done check_budget(const Samples& out, std::size_t base, std::uint64_t points) {
  // Expects base to be no greater than the current size, or the unsigned subtraction wraps.
  const std::uint64_t held = out.size() - base;
  // Testing held first keeps the subtraction from wrapping, and subtracting avoids a sum that
  // could overflow. If the cap were 100 and 98 were held, 2 more would pass and 3 would be
  // refused.
  if (held > kMaxCurvePoints || points > kMaxCurvePoints - held) {
    const std::uint64_t total = points > UINT64_MAX - held ? UINT64_MAX : held + points;
    return support::fail(GeometryError::too_many_points(total));
  }
  return {};
}

// Room for `extra` more samples, growing geometrically so that many pieces stay linear.
void make_room(Samples& out, std::size_t extra) {
  const std::size_t needed = out.size() + extra;
  // With 90 samples in a capacity of 100, room for 20 more reserves 200 rather than 110, so the
  // next pieces need not move everything again.
  if (needed > out.capacity()) out.reserve(std::max(needed, 2 * out.capacity()));
}

// Steps of an arc or clothoid: ceil(L / step), at least 1.
std::uint64_t steps_of(double length, double step) {
  // A length of 25 with step 10 gives 3 steps of about 8.33, so the spacing does not exceed the
  // step asked for.
  return std::max<std::uint64_t>(to_count(std::ceil(length / step)), 1);
}

// Station i of n equal steps over L; the last is L exactly.
double step_station(std::uint64_t i, std::uint64_t n, double length) {
  return i == n ? length : (static_cast<double>(i) / static_cast<double>(n)) * length;
}

// Declared ahead because append_composite calls it and it calls append_composite.
Done append_samples(const Curve& curve, double step, Samples& out, std::size_t base);

// A line yields its two ends whatever the step is. The tangent comes from the 3-D difference and
// so carries the slope, while the end station is the plan distance.
Done append_line(const Line3& line, Samples& out) {
  const auto t = unit(line.end - line.start);
  if (!t) return support::fail(GeometryError::zero_length_vector());
  out.push_back({0, line.start, *t});
  out.push_back({plan_distance(line.start, line.end), line.end, *t});
  return {};
}

Done append_arc(const Arc3& arc, double step, Samples& out, std::size_t base) {
  const std::uint64_t n = steps_of(arc.horizontal_length, step);
  // n steps need n + 1 samples. The check comes before make_room so that a tiny step is refused as
  // an error instead of asking for a huge block of memory.
  if (auto ok = check_budget(out, base, plus_one(n)); !ok) return ok;
  make_room(out, n + 1);
  for (std::uint64_t i = 0; i <= n; ++i) {
    const double s = step_station(i, n, arc.horizontal_length);
    const auto at = Arc3::eval(arc, s);
    out.push_back({s, at.point, at.tangent});
  }
  return {};
}

Done append_clothoid(const Clothoid3& clothoid, double step, Samples& out, std::size_t base) {
  const std::uint64_t n = steps_of(clothoid.horizontal_length, step);
  if (auto ok = check_budget(out, base, plus_one(n)); !ok) return ok;
  make_room(out, n + 1);
  // One walk serves the whole loop and is advanced through rising stations, where a single lookup
  // starts a new walk.
  ClothoidWalk walk(clothoid);
  for (std::uint64_t i = 0; i <= n; ++i) {
    const double s = step_station(i, n, clothoid.horizontal_length);
    out.push_back({s, walk.advance_to(s), Clothoid3::tangent_at(clothoid, s)});
  }
  return {};
}

Done append_bezier(const Bezier3& bezier, Samples& out, std::size_t base) {
  const std::uint32_t n = bezier.segments();
  KORVANE_ASSERT(n >= 1, "a Bezier curve has at least one segment");
  if (auto ok = check_budget(out, base, std::uint64_t{n} + 1); !ok) return ok;
  make_room(out, n + 1);
  // The segment lengths kept with the curve are used when there are any; otherwise each one is
  // computed in the loop.
  const std::span<const double> kept = Bezier3::kept_lengths(bezier);
  double station = 0;
  for (std::uint32_t i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n);
    const auto tangent = Bezier3::tangent_at(bezier, t);
    if (!tangent) return support::fail(GeometryError::zero_length_vector());
    out.push_back({station, Bezier3::point_at(bezier, t), *tangent});
    // Sample i stands at the sum of the segments before it. There is one segment fewer than
    // samples, so the guard keeps i within the kept lengths.
    if (i < n) station += kept.empty() ? Bezier3::segment_length(bezier, i) : kept[i];
  }
  return {};
}

Done append_polyline(const Polyline3& polyline, Samples& out) {
  const auto& p = polyline.points;
  // An empty polyline succeeds without adding a sample; as a piece of a composite it then trips
  // the assertion in append_composite.
  if (p.empty()) return {};
  if (p.size() == 1) return support::fail(GeometryError::too_few_points(1));
  const auto first = unit(p[1] - p[0]);
  if (!first) return support::fail(GeometryError::zero_length_vector());
  make_room(out, p.size());
  out.push_back({0, p[0], *first});
  double station = 0;
  for (std::size_t i = 1; i < p.size(); ++i) {
    // Stations add up plan distances, so a vertical edge repeats the station of the vertex before
    // it.
    station += plan_distance(p[i - 1], p[i]);
    auto tangent = Polyline3::vertex_tangent(p, i);
    if (!tangent) return support::fail(std::move(tangent).error());
    out.push_back({station, p[i], *tangent});
  }
  return {};
}

// Pieces one after another; a piece's own station-0 sample is dropped once this composite
// holds a sample, so joints are not repeated.
Done append_composite(const CompositeCurve& composite, double step, Samples& out,
                      std::size_t base) {
  // Where this composite's own samples start; base may lie further back when the composite is
  // nested, and the budget counts from there.
  const std::size_t own = out.size();
  double offset = 0;
  for (const Curve& piece : composite.pieces) {
    const std::size_t from = out.size();
    if (auto ok = append_samples(piece, step, out, base); !ok) return ok;
    KORVANE_ASSERT(out.size() > from, "a curve samples at least its two ends");
    // Read before the loop shifts the stations, because the next offset needs the piece's own
    // length.
    const double piece_end = out.back().station;
    std::size_t write = from;
    for (std::size_t read = from; read < out.size(); ++read) {
      // Pieces of length 10 and 5 arrive as 0, 10 and 0, 5 and leave as 0, 10, 15. Every station-0
      // sample after the first one held goes, and the later samples move down over the gap.
      if (out[read].station == 0 && write > own) continue;
      out[write] = out[read];
      out[write].station += offset;
      ++write;
    }
    out.resize(write);
    offset += piece_end;
  }
  return {};
}

Done append_samples(const Curve& curve, double step, Samples& out, std::size_t base) {
  return std::visit(
      Overload{
          [&](const Line3& l) { return append_line(l, out); },
          [&](const Arc3& a) { return append_arc(a, step, out, base); },
          [&](const Clothoid3& c) { return append_clothoid(c, step, out, base); },
          [&](const Bezier3& b) { return append_bezier(b, out, base); },
          [&](const Polyline3& p) { return append_polyline(p, out); },
          [&](const CompositeCurve& c) { return append_composite(c, step, out, base); },
      },
      curve.shape);
}

// Whether a station of the ascending list lies within 1e-9 of e.
bool near_ascending(std::span<const CurveSample> samples, double e) {
  // In ascending stations only the first one at or past e and the one just before it can be the
  // nearest, so two comparisons settle it.
  const auto at = std::lower_bound(
      samples.begin(), samples.end(), e,
      [](const CurveSample& sample, double value) { return sample.station < value; });
  if (at != samples.end() && std::fabs(at->station - e) < kPointEpsilon) return true;
  return at != samples.begin() && std::fabs(std::prev(at)->station - e) < kPointEpsilon;
}

// The same test for stations in no order, where each sample has to be looked at.
bool near_any(std::span<const CurveSample> samples, double e) {
  return std::any_of(samples.begin(), samples.end(), [e](const CurveSample& sample) {
    return std::fabs(sample.station - e) < kPointEpsilon;
  });
}

bool by_station(const CurveSample& a, const CurveSample& b) { return a.station < b.station; }

}  // namespace

Result<void, GeometryError> Curve::sample_into(const Curve& curve, double step,
                                               std::vector<CurveSample>& out) {
  const std::size_t base = out.size();
  auto done = append_samples(curve, step, out, base);
  // A failed sampling leaves the caller's vector with the samples it came with.
  if (!done) out.resize(base);
  return done;
}

Result<std::vector<CurveSample>, GeometryError> Curve::sample(const Curve& curve, double step) {
  std::vector<CurveSample> out;
  auto done = append_samples(curve, step, out, 0);
  if (!done) return support::fail(std::move(done).error());
  return out;
}

Result<CurveSample, GeometryError> Curve::sample_at(const Curve& curve, double s, double step) {
  return sample_curve_at(curve, s, step);
}

Result<std::vector<CurveSample>, GeometryError> Curve::sample_with_stations(
    const Curve& curve, double step, std::span<const double> extras) {
  auto sampled = sample(curve, step);
  if (!sampled) return sampled;
  std::vector<CurveSample> samples = std::move(sampled).value();
  KORVANE_ASSERT(!samples.empty(), "a curve samples at least its two ends");
  // The first own entries stay the curve's samples throughout the loop; extras are appended behind
  // them and play no part in the interpolation.
  const std::size_t own = samples.size();
  const double last = samples.back().station;
  const bool ascending = stations_ascend(samples);

  // The curve's own samples serve its stations when it interpolates between them; a
  // composite is located once for them all.
  const Curve::Kind kind = curve.kind();
  const bool interpolates = kind == Curve::Kind::Bezier || kind == Curve::Kind::Polyline;
  std::optional<CurveLocator> composite;
  if (kind == Curve::Kind::Composite) composite.emplace(curve, step);

  std::set<double> taken;  // stations of the extras added so far
  for (const double e : extras) {
    // Only extras strictly between 0 and the last station count. The negated comparisons also drop
    // a NaN extra, and drop them all if the last station is NaN.
    if (!(e > 0) || !std::isfinite(e) || !(e < last)) continue;
    // Taken anew for each extra, since push_back may move the samples to other memory.
    const std::span<const CurveSample> mine(samples.data(), own);
    if (ascending ? near_ascending(mine, e) : near_any(mine, e)) continue;
    // Extras are also kept apart from each other: after 5 has been added, 5 + 4e-10 is skipped.
    // The set is sorted, so only the two neighbours of e need a look.
    const auto above = taken.lower_bound(e);
    if (above != taken.end() && *above - e < kPointEpsilon) continue;
    if (above != taken.begin() && e - *std::prev(above) < kPointEpsilon) continue;
    if (interpolates) {
      samples.push_back(sample_between(mine, e, ascending));
    } else {
      auto at = composite ? composite->sample_at(e) : sample_curve_at(curve, e, step);
      if (!at) return support::fail(std::move(at).error());
      samples.push_back(*at);
    }
    taken.insert(e);
  }

  if (samples.size() >= 2) {
    // Must come before the sorting, because NaN stations would break the ordering that the sort
    // and the merge rely on.
    for (const auto& sample : samples) {
      KORVANE_ASSERT(std::isfinite(sample.station), "stations are finite");
    }
  }
  if (!ascending) {
    // A stable sort leaves samples that share a station in the order the curve runs through them.
    std::stable_sort(samples.begin(), samples.end(), by_station);
  } else if (samples.size() > own) {
    // The curve's samples ascend already: sort the extras alone and merge them in.
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(own);
    // With own stations 0, 10, 20 and extras 15, 5, the tail becomes 5, 15 and the merge gives 0,
    // 5, 10, 15, 20.
    std::stable_sort(middle, samples.end(), by_station);
    std::inplace_merge(samples.begin(), middle, samples.end(), by_station);
  }
  return samples;
}

Result<Polyline3, GeometryError> Curve::to_polyline(const Curve& curve, double step) {
  auto samples = sample(curve, step);
  if (!samples) return support::fail(std::move(samples).error());
  Polyline3 polyline;
  polyline.points.reserve(samples->size());
  for (const auto& sample : *samples) {
    if (!is_finite(sample.point)) return support::fail(GeometryError::non_finite_coordinate());
    // Distance is measured from the last point kept, not from the last sample, so tiny steps add
    // up: of points at 0, 0.6e-9 and 1.2e-9 the second is dropped and the third kept.
    if (!polyline.points.empty() && distance(polyline.points.back(), sample.point) < kPointEpsilon) {
      continue;
    }
    polyline.points.push_back(sample.point);
  }
  if (polyline.points.size() < 2) {
    return support::fail(GeometryError::too_few_points(polyline.points.size()));
  }
  return polyline;
}

}  // namespace korvane::core
