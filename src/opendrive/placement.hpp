// Placing objects and signals on a road: an object's centre and length, the lanes it is valid
// for, and the projection of a point into a road's (s, t, h). The CARLA exports rely on
// project_onto_road exactly as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/map/object.hpp"
#include "opendrive/record_out.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "opendrive/opendrive_ids.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

struct CenterAndLength {
  core::Point3 center;
  double length = 0;  // straight 3-D distance between the two defining points
};

// A point: itself, length 0; a line: its start and end; a band: the start of its left curve
// and the end of its right curve.
CenterAndLength object_center_and_length(const core::ObjectGeometry& geometry);

// The lowest and the highest lane number of the listed lanes that lie on a road.
struct LaneValidity {
  std::int64_t from_lane = 0;
  std::int64_t to_lane = 0;
};

// The validity of the listed lanes that lie on `road`; nothing when none does.
support::Result<std::optional<LaneValidity>, OpenDriveExportError> lane_validity(
    const core::Map& map, const OpenDriveIds& ids, std::span<const core::LaneId> lanes,
    const core::RoadId& road);
// Its `validity` element; none for nothing.
void write_validity(OdrOut& out, const std::optional<LaneValidity>& validity);

// "+" when the object's first lane runs forward or is not on the map, "-" when it runs
// backward.
std::string_view first_lane_orientation(const core::Map& map, const core::MapObject& object);

struct RoadPosition {
  double s = 0;  // station, within [0, length]
  double t = 0;  // along the road frame's left vector
  double h = 0;  // along its up vector
};

// The nearest point of the road's sampled reference line (the first of equally near sample
// pairs), then two corrections along the road frame's tangent, clamped to the road. Nothing
// when the road cannot be sampled into two samples or a frame fails.
std::optional<RoadPosition> project_onto_road(const core::Map& map, const core::Road& road,
                                              const core::Point3& point);
// The same on the road's samples already taken.
std::optional<RoadPosition> project_onto_road(const core::Map& map, const core::Road& road,
                                              std::span<const core::CurveSample> samples,
                                              const core::Point3& point);
// The same with the samples the export keeps for the road.
std::optional<RoadPosition> project_onto_road(ExportContext& context, const core::Road& road,
                                              const core::Point3& point);

}  // namespace korvane::opendrive
