// The TIN of a cloud of height points and a list of breaklines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/tin.hpp"
#include "environment/triangulation/breakline.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct TinBuild {
  core::Tin tin;
  // Every segment of every piece joins two nodes joined by an edge of the TIN's triangles.
  std::vector<BreaklinePiece> pieces;
};

// What ended a triangulation: the TIN refused, the caller's stop, or an allocation that failed.
struct TinBuildError {
  enum class Kind : std::uint8_t { Tin, Stopped, OutOfMemory };
  Kind kind = Kind::Tin;
  core::TinError tin;  // Tin
  double nodes = 0;    // OutOfMemory: the points and breakline points it was handed

  static TinBuildError refused(core::TinError error) { return {Kind::Tin, error, 0}; }
  static TinBuildError stopped() { return {Kind::Stopped, {}, 0}; }
  static TinBuildError out_of_memory(double nodes) { return {Kind::OutOfMemory, {}, nodes}; }

  // The TIN's sentence, the stop's, or "out of memory triangulating {nodes} nodes".
  std::string message() const;

  friend bool operator==(const TinBuildError&, const TinBuildError&) = default;
};

// Triangulates the points (those with a plan coordinate the triangulator refuses are skipped)
// and the breaklines' points, thinned to a metre apart, with every breakline segment that can be
// a constraint edge made one; returns the TIN (nodes in the triangulator's vertex order: loaded
// points first, then breakline points as inserted) and the runs of segments it follows. Fails
// as Tin when `Tin::make` refuses the result (in practice a height that is not finite) or there
// are more nodes than a triangulation can hold; OutOfMemory when an allocation fails; Stopped
// when the cancellation, asked point by point and face by face, says so.
support::Result<TinBuild, TinBuildError> build_tin(std::vector<core::Point3> points,
                                                   std::vector<BreaklineSpec> breaklines,
                                                   support::Cancellation* cancellation = nullptr);

}  // namespace korvane::environment
