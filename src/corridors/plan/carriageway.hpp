// One-way carriageways beside a corridor's centre line, the noses cut into them and the
// pieces between, with the geometry every carriageway station is placed by.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/metadata.hpp"
#include "core/map/values.hpp"
#include "corridors/plan/sampled_line.hpp"
#include "environment/records/design_standard.hpp"

namespace korvane::environment {

// Where a slip road leaves or joins a carriageway, in its own stations.
struct Nose {
  double station = 0;
  bool on = false;

  friend bool operator==(const Nose&, const Nose&) = default;
};

struct CarriagewayPiece {
  std::string name;
  double start = 0;  // carriageway stations
  double end = 0;
  double speed = 0;  // km/h
  bool after_on = false;    // starts just after an on nose
  bool before_off = false;  // ends just before an off nose
  bool main = true;         // false for the slowest step of the end transition
  // Filled once the piece is a road: its index among the plan's roads and plan length.
  std::size_t road = 0;
  double length = 0;

  friend bool operator==(const CarriagewayPiece&, const CarriagewayPiece&) = default;
};

struct Carriageway {
  std::vector<Nose> noses;
  std::string name;
  double offset = 0;  // of its inner (median) edge from the centre line, left positive
  DesignStandard standard;
  std::uint64_t lanes = 0;
  double start = 0;  // its first and last station
  double end = 0;
  double shift = 0;  // a further lateral shift, eased in over 60 m at either end
  core::Side side = core::Side::Left;
  // Its station s lies at centre-line station s (along) or L - s: its own stations always
  // run in its direction of travel.
  bool along = true;
  bool cd = false;   // a collector-distributor road
  std::vector<CarriagewayPiece> pieces;  // in its own station order, once cut

  friend bool operator==(const Carriageway&, const Carriageway&) = default;
};

// "left" or "right".
inline const char* side_word(core::Side side) {
  return side == core::Side::Left ? "left" : "right";
}

// The index of the first carriageway on the side, collector-distributor roads passed over
// when `skip_cd`; the left and the right carriageway are always there.
std::size_t first_carriageway(std::span<const Carriageway> all, core::Side side,
                              bool skip_cd);

// The left and the right carriageway of a corridor of length `length`, in that order.
// Under right-hand traffic the right one runs with the centre line.
std::vector<Carriageway> corridor_carriageways(const std::string& slug,
                                               const DesignStandard& standard,
                                               std::uint64_t lanes, double length,
                                               core::Handedness handedness);

// The centre-line station of carriageway station s.
double centre_station(const Carriageway& c, double s, double length);

// The carriageway's heading at centre-line station d.
double carriageway_heading(const Carriageway& c, const SampledLine& line, double d);

// +1 when the carriageway's outer edge lies left of the centre line, -1 when right; `sigma`
// is +1 under left-hand traffic and -1 under right-hand traffic.
double outward(const Carriageway& c, double sigma);

// The further shift at carriageway station s, eased by a half cosine from 0 at either end
// of the carriageway to `shift` 60 m in.
double shift_at(const Carriageway& c, double s);

// The centre line's point at centre-line station d moved `offset` along its left normal,
// at height z.
core::Point3 offset_point(const SampledLine& line, double d, double offset, double z);

}  // namespace korvane::environment
