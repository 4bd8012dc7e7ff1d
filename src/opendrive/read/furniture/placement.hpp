// Putting a signal or object of the file on the read map: the lanes it governs, where it
// stands and its shape, its entry into the map and the read trace, the corners of an
// outline, and the two-point line a crosswalk edge or a wide signal is made of.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/object.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// Where a signal or object stands in its road's s-t frame.
struct FurniturePlacement {
  double s = 0;
  double t = 0;
  double z_offset = 0;
  std::optional<double> width;
};

// A `validity` child: the lanes numbered from fromLane to toLane, in either order.
struct LaneValidity {
  std::int64_t from_lane = 0;
  std::int64_t to_lane = 0;
};

// The `orientation` of a signal or object.
enum class Facing : std::uint8_t { Plus, Minus, None };

// One corner of an outline.
struct OutlineCorner {
  enum class Kind : std::uint8_t { Local, Road };
  Kind kind = Kind::Local;
  double a = 0;  // u, or s
  double b = 0;  // v, or t
  double z = 0;  // z, or dz
  double height = 0;
};

// The placement of the object an outline belongs to.
struct OutlineFrame {
  double s = 0;
  double t = 0;
  double z_offset = 0;
  double hdg = 0;
};

struct CornerPoint {
  core::Point3 point;
  double height = 0;
};

// The lanes of the road's section at s (the last whose station is at most s + 1e-9): those
// a validity entry names, else (with a warning) those running the way it faces.
std::vector<core::LaneId> governed_lanes(ReadContext& context, const core::RoadId& road,
                                         double s, const std::vector<LaneValidity>& validity,
                                         std::optional<Facing> orientation);

// A point, or a bar across the road centred on t when the width is positive; entered with
// its lanes, or counted under its kind word and left out when it has none.
support::Result<std::optional<core::ObjectId>, core::GeometryError> place_furniture(
    ReadContext& context, const core::RoadId& road, const core::ObjectKind& kind,
    const FurniturePlacement& placement, std::vector<core::LaneId> lanes,
    const std::optional<std::string>& name, std::string_view document_id);

// Enters the object under a unique id, with its read-trace link "signal:{}" (lights and
// signs) or "object:{}" (the rest).
core::ObjectId insert_furniture_object(ReadContext& context, core::ObjectKind kind,
                                       core::ObjectGeometry geometry,
                                       std::vector<core::LaneId> lanes,
                                       const std::optional<std::string>& name,
                                       std::string_view document_id);

// The corners in order, placed in the object's frame (cornerLocal) or the road's (cornerRoad).
support::Result<std::vector<CornerPoint>, core::GeometryError> outline_points(
    const ReadContext& context, const core::Road& road, const OutlineFrame& object,
    const std::vector<OutlineCorner>& corners);

// The lanes outside any junction from which traffic reaches `lane` through lanes of its own
// junction (for a lane outside junctions: its direct predecessors outside junctions).
std::vector<core::LaneId> junction_approaches(ReadContext& context, const core::LaneId& lane);

// The junction approaches of every lane of road "road/{road}", each once, remembered in
// `cache` under the road's document id.
std::vector<core::LaneId> road_approaches(
    ReadContext& context, std::unordered_map<std::string, std::vector<core::LaneId>>& cache,
    const std::string& road);

// The polyline a→b; NonFiniteCoordinate, or TooFewPoints(1) when they lie within 1e-9 m.
support::Result<core::Curve, core::GeometryError> two_point_polyline(const core::Point3& a,
                                                                     const core::Point3& b);

// "traffic light", "traffic sign", "stop line", "crosswalk" or "barrier".
std::string_view kind_word(const core::ObjectKind& kind);

}  // namespace korvane::opendrive
