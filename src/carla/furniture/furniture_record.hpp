// One placed traffic light or traffic sign of a CARLA build: its meshes, drawn in the pole's own
// frame, where the pole stands and which way it faces, the map elements it belongs to, and for
// a sign what its code reads as. build_furniture_meshes (furniture_build.hpp) makes them, lights
// and signs in two lists; the package writer writes each list's meshes as one asset file, stands
// them in the level at `position` turned by `heading`, and writes the lights into the map logic.
//
// The pole frame: origin at the pole's foot, x along `heading` (towards the traffic the object
// governs), y to the left of x, z up. A map point Q, with P the foot and h the heading, has the
// local coordinates
//   x = cos h (Q.x - P.x) + sin h (Q.y - P.y),  y = cos h (Q.y - P.y) - sin h (Q.x - P.x),
//   z = Q.z - P.z.
//
//   light                                   sign
//   kind        MeshKind::TrafficLight      MeshKind::TrafficSign
//   sign        {Unknown, 0}                parse_sign_code of its code
//   code        none                        signal_code of `sign` (none for Unknown)
//   stop_line   midpoint of its rule's      none
//               stop line, when it has one
//   mesh        Town_TrafficLight_Post_{n}: Town_TrafficSign_Post_{n}: post and plate,
//               pole, stub, arm, hangers,   slots [12 steel, plate colour]
//               housings, slots [12, 13]
//   lamps       Town_TrafficLight_Lamps_{n} none
//               (the post's number), slots
//               [14 red, 15 amber, 16 green]
//   arm_length  |reach| + arm_overhang      0
//
// Lights and signs are numbered from 0 in every build, each kind on its own.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "carla/furniture/sign_codes.hpp"
#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_kind.hpp"

namespace korvane::carla {

struct FurnitureRecord {
  core::ObjectId object;             // the light or sign
  core::RoadId road;                 // the road it stands beside
  std::vector<core::LaneId> lanes;   // its lanes on that road, in the object's order
  core::MeshKind kind = core::MeshKind::TrafficLight;  // TrafficLight or TrafficSign
  SignReading sign;                  // {Unknown, 0} for a light
  std::optional<SignalCode> code;    // a sign's signal; none for a light or an Unknown sign
  core::Point3 position;             // the pole's foot, map frame
  std::optional<double> heading;     // radians in (-pi, pi]; always present
  std::optional<core::Point3> stop_line;  // a light's stop-line midpoint, map frame
  core::Mesh mesh;                   // the post (and a sign's plate), pole frame
  std::optional<core::Mesh> lamps;   // a light's lamp discs, pole frame
  double arm_length = 0;             // metres; 0 for a sign

  // (x, y, z, heading): the foot and the heading again, as the level places the meshes.
  std::array<double, 4> pose() const {
    return {position.x, position.y, position.z, heading.value_or(0.0)};
  }

  friend bool operator==(const FurnitureRecord&, const FurnitureRecord&) = default;
};

// What one build places: the lights first, then the signs, each in the map's object order.
struct FurnitureMeshes {
  std::vector<FurnitureRecord> lights;
  std::vector<FurnitureRecord> signs;

  friend bool operator==(const FurnitureMeshes&, const FurnitureMeshes&) = default;
};

}  // namespace korvane::carla
