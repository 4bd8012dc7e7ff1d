// Number arguments: anything the interpreter converts to a float, held at the call to what a
// map holds (core/errors/map_range.hpp), finite and within ±1000000000, so that no number a
// caller gives fails a build or an export later. A refusal is ValueError naming the argument,
// where in it the number was met and the number:
//
//   sampling is NaN, which is not a finite number
//   points[1][2] is -inf, which is not a finite number
//   deck_depth is 1000...000, beyond what a map holds: its numbers are within ±1000000000
//
//   constexpr auto kNew = bind::signature("Map", ..., bind::arg<Number>("sampling", 2.0));
//   bind::arg<bind::List<NumberPoint>>("points")
#pragma once

#include <string_view>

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

// (x, y) and (x, y, z), or any two or three numbers, each held as Number holds it.
using NumberPair = bind::PairOf<Number>;
using NumberPoint = bind::PointOf<Number>;

// `error`, said to be about the caller's argument `name`: its sentence begins with the name
// and its note names it ("while processing 'rise'").
inline bind::PyError about_argument(std::string_view name, bind::PyError error) {
  error.about(name);
  return error;
}

}  // namespace korvane::module
