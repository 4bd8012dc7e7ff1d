// Bridge supports: an abutment at each end of the principal stretch and piers between them,
// moved off the roads that pass under the deck.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/map/map.hpp"
#include "core/structure/deck_extent.hpp"
#include "core/structure/span_frames.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Columns are 2 m square, so piers closer than this add nothing; a smaller pier spacing is
// laid out as this one, which bounds the pier count by the span's length (and by a million
// intervals at most).
inline constexpr double kMinPierSpacing = 2.0;

struct BridgeLayout {
  std::span<const RoadSpan> spans;                      // snapped, span 0 first
  std::span<const SpanFrame> first;                     // the frames of span 0
  std::span<const std::vector<SpanFrame>> others;       // the frames of spans 1, 2, …
  const Footprint* outline = nullptr;
  double deck_depth = 0;
  double pier_spacing = 0;
  double curb = 0;
};

// The supports of a bridge, abutments first, then piers; each at the height of the deck's
// underside with no base. A rectangle that encloses no area, or a pier frame that cannot be
// built, fails the layout.
support::Result<std::vector<Support>, GeometryError> bridge_supports(const Map& map,
                                                                     const BridgeLayout& bridge);

// The lateral places between the carried roads at a pier: the middles of the gaps of at most
// 15 m between them. None with a single road or when no gap is that narrow; an empty list
// when the roads touch or overlap.
std::optional<std::vector<double>> median_offsets(const BridgeLayout& bridge,
                                                  const SpanFrame& pier);

// A road's carriageway outline as seen from above, and the lowest height of its reference line.
struct PierObstacle {
  std::vector<Point3> ring;
  double height = 0;
};

// A plan rectangle: least x, least y, greatest x, greatest y.
struct PlanBox {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

// The carriageways of every road not excluded, in road-arena order. With `near`, roads that
// cannot reach into it (judged by their length and the widest their lanes and lane offset
// can get) are left out unsampled.
std::vector<PierObstacle> pier_obstacles(const Map& map, std::span<const RoadSpan> excluded,
                                         const PlanBox* near = nullptr);

// The rectangle centred on (x, y), `length` along the heading and `width` across it, at height
// z: back-right, front-right, front-left, back-left.
std::vector<Point3> oriented_rectangle(double x, double y, double heading, double length,
                                       double width, double z);

}  // namespace korvane::core
