// A lane's width profile: from its `width` records (classified as constant, linear, smooth
// ease or free cubic; sampled into straight runs when the map's tapers cannot hold them), or
// from its `border` records, measured beyond the lanes inside it. A lane with neither is 0 m
// wide (held at the floor of a lane never wide), said with its place.
//
// The records are judged as the road's profiles are (profile_records.hpp): one of no length
// (the next, or the section's end, within 1e-9 m) or starting past the section's end is left
// out with a warning, unless none would be left, and each kept record's coefficients by what
// they do over its length: one carrying the lane further than any road's lie leaves the road
// out (an error of kind RoadLeftOut, context/record_reach.hpp). A record starting at another
// width than the one before ends at is a step at its own station, whatever follows: the width
// has two knots there, and the lanes are laid out a micrometre either side of it
// (kWidthStepReach), so that they change width there and nowhere else.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/geometry/poly3_profile.hpp"
#include "core/errors/geometry_error.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/values.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/context/read_warnings.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Where a lane's width steps (two of its knots at one station), its lanes are laid out this
// far before and after the station: no stretch to any reader, and well apart from the station
// at any station a map holds (stations within 1e-9 m are one).
inline constexpr double kWidthStepReach = 1e-6;

// The lane's section, and what its width is measured against.
struct WidthSource {
  ReadWarnings& warnings;
  std::string_view road;  // the document id
  double start = 0;       // the section's s
  double end = 0;         // where the next section starts, or the road's plan view ends
  double step = 0;        // the sampling step h
  const core::Poly3Profile& lane_offset;
};

// One `width` or `border` record, by road station, running to the next or the section's end.
struct WidthRecord {
  double station = 0;
  double a = 0, b = 0, c = 0, d = 0;
  double length = 0;

  double at(double x) const {
    const double t = x - station;
    return a + b * t + c * t * t + d * t * t * t;
  }
};

// What a width sampled into straight runs is made of, so that it can be evaluated again at
// any station of its section: the records of its `width` (a free cubic, or smooth eases mixed
// with straight runs), or of its `border`, measured beyond the lanes inside it. A width the
// map's tapers hold exactly needs none.
struct WidthRecipe {
  enum class Kind : std::uint8_t { Exact, Width, Border };

  Kind kind = Kind::Exact;
  std::vector<WidthRecord> records;
  double sign = 1;   // a border's: +1 on the left, -1 on the right
  double least = 0;  // the floor the widths are held at
  std::vector<std::size_t> inner;  // a border's lanes inside it, by their place in the section
};

// The width profile, and in `recipe` what it was sampled from (when it was).
support::Result<core::WidthProfile, OpenDriveReadError> read_lane_width(
    WidthSource& source, const XmlElement& lane, std::int64_t lane_id, core::Side side,
    std::span<const core::WidthProfile> inner, WidthRecipe& recipe);

// The sampled width with a knot besides its own at every station of the section's (from
// `start` to `end`) that it has none at, evaluated again from its recipe; `inner` the widths
// of a border's lanes inside it (those of its recipe), already so sampled.
support::Result<core::WidthProfile, core::GeometryError> resampled_width(
    const core::WidthProfile& width, const WidthRecipe& recipe, std::span<const double> stations,
    double start, double end, const core::Poly3Profile& lane_offset,
    std::span<const core::WidthProfile* const> inner);

}  // namespace korvane::opendrive
