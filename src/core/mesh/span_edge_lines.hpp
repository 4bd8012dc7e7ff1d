// The lateral offsets of the lines a structure mesh draws along a span (carla/structures/),
// one per SpanSample: the carried road's outer edges, or lines set out beyond them by d (a
// bridge's curb, a tunnel's walkway), or offsets the mesh listed for every sample. Captured
// values come first, then the sample's position i in its span (where it is used) and the
// sample.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "core/terrain/structure_stations.hpp"
#include "support/fault.hpp"

namespace korvane::core {

inline double span_left_edge_at_index(std::size_t, const SpanSample& s) { return s.left_edge; }
inline double span_left_edge_outset(double d, const SpanSample& s) { return s.left_edge + d; }
inline double span_right_edge_outset(double d, const SpanSample& s) { return s.right_edge - d; }

// listed[i] as it is when a list is present (d is not added), else the outset line.
inline double span_left_edge_listed_or_outset(std::optional<std::span<const double>> listed,
                                              double d, std::size_t i, const SpanSample& s) {
  if (!listed) return span_left_edge_outset(d, s);
  KORVANE_ASSERT(i < listed->size(), "a listed offset exists for every sample");
  return (*listed)[i];
}
inline double span_right_edge_listed_or_outset(std::optional<std::span<const double>> listed,
                                               double d, std::size_t i, const SpanSample& s) {
  if (!listed) return span_right_edge_outset(d, s);
  KORVANE_ASSERT(i < listed->size(), "a listed offset exists for every sample");
  return (*listed)[i];
}

}  // namespace korvane::core
