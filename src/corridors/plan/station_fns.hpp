// Routines addressed by station, and the station callbacks the planner hands to the ramp
// and interchange kernels. A callback keeps references to what it reads: those records
// must outlive it and stay unchanged.
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/vertical_profile.hpp"
#include "environment/records/corridor_records.hpp"

namespace korvane::environment {

template <class R>
using StationFn = std::function<R(double)>;

// The point of a polyline at station s of a station table parallel to its vertices,
// extrapolated along the first or last segment outside it. Needs two stations or more and
// as many points.
core::Point3 polyline_point_at(std::span<const core::Point3> points,
                               std::span<const double> stations, double s);

struct StationValue {
  double station = 0;
  double value = 0;

  friend bool operator==(const StationValue&, const StationValue&) = default;
};

// The station, interpolated, where the values (in station order) first reach `level`: the
// first pair of neighbours on opposite sides of it, +0 counting as above and -0 as below,
// a difference that is not a number as a change. Nothing with fewer than two pairs.
std::optional<double> first_crossing(std::span<const StationValue> pairs, double level);

// The greatest value of f at n + 1 evenly spaced stations from `from` to `to`, n =
// max(⌈(to − from) / 5⌉, 1); values that are not numbers are passed over (-inf when no value
// is a number).
double max_over_range(const StationFn<double>& f, double from, double to);

// CorridorSpec::height_at of the corridor and profile.
StationFn<double> corridor_height(const CorridorSpec& spec, const core::VerticalProfile& profile);
// x and y of polyline_point_at.
StationFn<core::PlanPoint> crossroad_plan_point(std::span<const core::Point3> points,
                                                std::span<const double> stations);
// z of polyline_point_at: the given ground height.
StationFn<double> crossroad_ground_height(std::span<const core::Point3> points,
                                          std::span<const double> stations);
// x and y of polyline_point_at, z the profile's elevation at the station.
StationFn<core::Point3> crossroad_point_at(std::span<const core::Point3> points,
                                           std::span<const double> stations,
                                           const core::VerticalProfile& profile);
// Given a level, first_crossing of the pairs.
StationFn<std::optional<double>> first_crossing_of(std::span<const StationValue> pairs);
// Minus the profile's elevation, so that a routine taking a maximum finds a minimum.
StationFn<double> negated_profile_height(const core::VerticalProfile& profile);

}  // namespace korvane::environment
