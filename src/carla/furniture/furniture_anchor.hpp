// Where a traffic light or sign stands: the road and station its reference point ties it to
// (furniture_anchor), then the foot of its pole beside that road (place_pole).
//
//   auto anchor = furniture_anchor(map, object);          // none: no lanes, road or projection
//   PlacedPoles placed(spacing);
//   auto pole = place_pole(map, *anchor, options.surface, placed, setback, spacing,
//                          anchor->station);              // none: no section, frame or length
//   placed.add(pole->position);                           // once the object's meshes are made
//
// The pole goes 0.6 m (`pole_setback`) into a sidewalk on the governed traffic's side (at
// most half its width), onto a bridge's kerb or a tunnel's walkway, or that far outside the
// carriageway; a pole within `pole_spacing` of one placed before is moved 1.5 x that upstream,
// up to seven times.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "core/ids/id.hpp"
#include "core/map/lane.hpp"
#include "core/map/map.hpp"
#include "core/mesh/surface_options.hpp"

namespace korvane::carla {

struct FurnitureAnchor {
  std::vector<core::LaneId> lanes;  // the object's lanes on `road`, in its order; first = its first
  core::RoadId road;                // the road of the object's first lane
  double station = 0;               // of the reference point projected onto `road`
  double height = 0;                // of the reference point above the road surface there
  bool on_right = false;            // the pole stands right of the reference line
  core::Direction direction = core::Direction::Forward;  // the first lane's

  friend bool operator==(const FurnitureAnchor&, const FurnitureAnchor&) = default;
};

struct PolePlacement {
  core::Point3 position;     // the foot, map frame
  double heading = 0;        // radians in (-pi, pi], towards the governed traffic
  double base_height = 0;    // the foot above the road surface (sidewalk, parapet, or 0)

  friend bool operator==(const PolePlacement&, const PolePlacement&) = default;
};

// The feet of the poles one build has placed, indexed by plan cells of `spacing` so that a
// collision test looks at the neighbourhood only.
class PlacedPoles {
 public:
  explicit PlacedPoles(double spacing);
  // Every foot of the list, in order.
  PlacedPoles(double spacing, std::span<const core::Point3> feet);

  void add(const core::Point3& foot);
  // Whether a foot lies at a plan distance below `spacing` from p.
  bool collides(const core::Point3& p) const;
  const std::vector<core::Point3>& feet() const { return feet_; }

 private:
  double spacing_;
  std::vector<core::Point3> feet_;
  std::optional<core::CellGrid<std::uint32_t>> grid_;  // when spacing is positive and finite
};

// The reference point is opendrive::object_center_and_length's centre. None for an object
// without lanes, whose first lane or its road is not on the map, or whose
// reference point does not project onto that road.
std::optional<FurnitureAnchor> furniture_anchor(const core::Map& map,
                                                const core::MapObject& object);

// The pole's foot for an anchor, first tried at `station`. None when the road's length, the
// lane section at a tried station, its boundaries or its frame cannot be had.
std::optional<PolePlacement> place_pole(const core::Map& map, const FurnitureAnchor& anchor,
                                        const core::SurfaceOptions& options,
                                        std::span<const core::Point3> placed_poles,
                                        double pole_setback, double pole_spacing,
                                        double station);
// The same against the indexed feet (their spacing is `pole_spacing`).
std::optional<PolePlacement> place_pole(const core::Map& map, const FurnitureAnchor& anchor,
                                        const core::SurfaceOptions& options,
                                        const PlacedPoles& placed_poles, double pole_setback,
                                        double pole_spacing, double station);

// The index of the road's lane section holding station s: the last whose station is at most
// s + 1e-9; none before the first or without sections.
std::optional<std::size_t> furniture_section_at(const core::Road& road, double s);

}  // namespace korvane::carla
