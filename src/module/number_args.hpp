// Number arguments: anything the interpreter converts to a float, held at the call to what a
// map holds (core/errors/map_range.hpp), finite and within ±1000000000, so that no number a
// caller gives fails a build or an export later. A refusal is ValueError naming the argument,
// where in it the number was met and the number:
//
//   sampling is NaN, which is not a finite number
//   points[1][2] is -inf, which is not a finite number
//   deck_depth is 1e+300, beyond what a map holds: its numbers are within ±1000000000
//
//   constexpr auto kNew = bind::signature("Map", ..., bind::arg<Number>("sampling", 2.0));
//   bind::arg<bind::List<NumberPoint>>("points")
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/errors/map_range.hpp"
#include "module/bind/convert.hpp"
#include "module/bind/error.hpp"
#include "support/format.hpp"

namespace korvane::module {

struct Number {
  static constexpr std::string_view annotation = "float";
  using type = double;
  using Default = double;
  static bind::Converted<double> convert(PyObject* argument) {
    auto value = bind::Float::convert(argument);
    if (value && !core::in_map_range(*value)) {
      return support::fail(bind::PyError::of_value(
          bind::ExceptionKind::Value,
          support::format("is {}, {}", *value, core::why_not_held(*value))));
    }
    return value;
  }
  static double from_default(double fallback) { return fallback; }
};

// `error`, said to be about the caller's argument `name`: its sentence begins with the name
// and its note names it ("while processing 'rise'").
inline bind::PyError about_argument(std::string_view name, bind::PyError error) {
  error.about(name);
  return error;
}

// ValueError about a number that is wrong for what it means, its subject (the argument, and
// where in it) still to be said: "is -1 m, below zero: ..." with the number and its unit
// (`unit` beginning with its space).
inline bind::PyError number_refusal(double value, std::string_view unit, std::string_view why) {
  return bind::PyError::of_value(bind::ExceptionKind::Value,
                                 support::format("is {}{}, {}", value, unit, why));
}

// ValueError about the argument `name`, beginning with it: "curve_lateral_acceleration is 0
// m/s², not above zero: a curve's lateral acceleration has to be positive".
inline bind::PyError refused_number(std::string_view name, double value, std::string_view unit,
                                    std::string_view why) {
  return about_argument(name, number_refusal(value, unit, why));
}

// ValueError about the argument `name`, beginning with it and then `predicate`, what a bound
// says of its value ("is 0 Hz, lower than a clip is timed at (at least 0.00001 Hz)"):
// "frame_rate is 0 Hz, lower than a clip is timed at (at least 0.00001 Hz)".
inline bind::PyError refused_value(std::string_view name, std::string predicate) {
  return about_argument(
      name, bind::PyError::of_value(bind::ExceptionKind::Value, std::move(predicate)));
}

// A length in metres that sizes something (a kerb's height, a verge's width): a Number that is
// not below zero, -0 taken as 0 (so that no message or file says "-0 m").
// "kerb_height is -1 m, below zero: a length is zero or more"
struct Length {
  static constexpr std::string_view annotation = "float";
  using type = double;
  using Default = double;
  static bind::Converted<double> convert(PyObject* argument) {
    auto value = Number::convert(argument);
    if (value && *value < 0) {
      return support::fail(number_refusal(*value, " m", "below zero: a length is zero or more"));
    }
    if (value && *value == 0) *value = 0.0;
    return value;
  }
  static double from_default(double fallback) { return fallback; }
};

// The sun's altitude in degrees above the horizon: a Number from -90 (the nadir) to 90 (the
// zenith). "sun_altitude is 1000 degrees, past the zenith: ..."
struct SunAltitude {
  static constexpr std::string_view annotation = "float";
  using type = double;
  using Default = double;
  static constexpr double kZenith = 90;
  static bind::Converted<double> convert(PyObject* argument) {
    auto value = Number::convert(argument);
    if (value && (*value > kZenith || *value < -kZenith)) {
      return support::fail(number_refusal(
          *value, " degrees",
          support::format("past the {}: an altitude is from -{} to {} degrees above the horizon",
                          *value > 0 ? "zenith" : "nadir", kZenith, kZenith)));
    }
    return value;
  }
  static double from_default(double fallback) { return fallback; }
};

// (x, y) and (x, y, z), or any two or three numbers, each held as Number holds it.
using NumberPair = bind::PairOf<Number>;
using NumberPoint = bind::PointOf<Number>;

}  // namespace korvane::module
