// A curve made ready for many station lookups. Curve::sample_at samples a Bezier or a
// polyline whole and walks a composite's pieces for every station it is asked; a walk of
// thousands of stations along one road is then quadratic. A locator samples what needs
// sampling once and finds each station by binary search, with the very same results.
//
//   const CurveLocator along(road.reference_line, step);
//   for (double s : stations) auto sample = along.sample_at(s);
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "support/result.hpp"

namespace korvane::core {

class CurveLocator {
 public:
  // `curve` must outlive the locator. A Bezier, a polyline and every such piece of a
  // composite are sampled here; a sampling that fails fails every lookup that needs it, as
  // Curve::sample_at would.
  CurveLocator(const Curve& curve, double step);

  // Curve::sample_at(curve, s, step), bit for bit.
  support::Result<CurveSample, GeometryError> sample_at(double s) const;

 private:
  const Curve* curve_;
  // A Bezier's or a polyline's samples, or the error of sampling it.
  std::vector<CurveSample> samples_;
  bool ascending_ = false;
  std::optional<GeometryError> error_;
  // A composite: where each piece starts and ends along it, as its walk adds them up.
  std::vector<double> starts_;
  std::vector<double> ends_;
  bool ends_ascend_ = false;
  std::vector<CurveLocator> pieces_;
};

// One lookup without a locator: Curve::sample_at.
support::Result<CurveSample, GeometryError> sample_curve_at(const Curve& curve, double s,
                                                            double step);

// The point at station s of a Bezier or polyline from its samples (at least two): between
// the last sample at or before s and the next, extended past either end. `ascending` says
// the stations ascend with none not a number, so that s is found by binary search.
CurveSample sample_between(std::span<const CurveSample> samples, double s, bool ascending);

// Whether the stations ascend (equal neighbours allowed, none not a number).
bool stations_ascend(std::span<const CurveSample> samples);

}  // namespace korvane::core
