// The error of the geometry kernels and of every routine that builds geometry.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::core {

struct GeometryError {
  enum class Kind : std::uint8_t {
    ZeroLengthVector,
    VerticalTangent,
    NoHorizontalExtent,
    TooFewPoints,         // got
    NonFiniteCoordinate,
    DisjointSegments,     // gap
    InvalidSampling,      // max_segment_length
    ZeroArea,
    TooManyPoints,        // got: the number of points asked for (saturated)
  };

  Kind kind = Kind::ZeroLengthVector;
  std::uint64_t got = 0;  // TooFewPoints, TooManyPoints
  double value = 0;       // DisjointSegments: gap; InvalidSampling: max_segment_length

  static GeometryError zero_length_vector() { return {Kind::ZeroLengthVector}; }
  static GeometryError vertical_tangent() { return {Kind::VerticalTangent}; }
  static GeometryError no_horizontal_extent() { return {Kind::NoHorizontalExtent}; }
  static GeometryError too_few_points(std::uint64_t got) { return {Kind::TooFewPoints, got}; }
  static GeometryError non_finite_coordinate() { return {Kind::NonFiniteCoordinate}; }
  static GeometryError disjoint_segments(double gap) { return {Kind::DisjointSegments, 0, gap}; }
  static GeometryError invalid_sampling(double max_segment_length) {
    return {Kind::InvalidSampling, 0, max_segment_length};
  }
  static GeometryError zero_area() { return {Kind::ZeroArea}; }
  static GeometryError too_many_points(std::uint64_t got) { return {Kind::TooManyPoints, got}; }

  // The display text: one complete sentence.
  std::string message() const;
  // The alternative and its data: TooFewPoints { got: 1 }.
  std::string debug() const;

  friend bool operator==(const GeometryError&, const GeometryError&) = default;
};

}  // namespace korvane::core
