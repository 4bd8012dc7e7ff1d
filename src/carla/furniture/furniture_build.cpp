/*
 * Walks the map's objects twice, lights first and then signs, and turns each one that can be
 * placed into a FurnitureRecord. Both passes share one PlacedPoles and one MeshNumbers. A pole is
 * added only once its meshes exist, so a skipped object blocks no place, and signs are tested
 * against the lights' poles as well as those of earlier signs. The finished records can then be
 * flattened into a plain list of meshes.
 */
#include "carla/furniture/furniture_build.hpp"

#include <utility>
#include <variant>

#include "carla/furniture/furniture_anchor.hpp"
#include "carla/furniture/light_mesh.hpp"
#include "carla/furniture/sign_mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"

namespace korvane::carla {

namespace {

// Fills in what lights and signs share; the caller sets the meshes, sign reading, stop line and
// arm length. The anchor is taken by value so that its lane list can be moved.
FurnitureRecord anchored_record(const core::MapObject& object, FurnitureAnchor anchor,
                                const PolePlacement& pole, core::MeshKind kind) {
  FurnitureRecord record;
  record.object = object.id;
  record.road = std::move(anchor.road);
  record.lanes = std::move(anchor.lanes);
  record.kind = kind;
  record.position = pole.position;
  record.heading = pole.heading;
  return record;
}

}  // namespace

FurnitureMeshes build_furniture_meshes(const core::Map& map, std::string_view name,
                                       const core::SurfaceOptions& options,
                                       const FurnitureSettings& furniture) {
  FurnitureMeshes out;
  PlacedPoles placed(furniture.pole_spacing);
  core::MeshNumbers numbers;
  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::TrafficLightObject>(object.kind)) continue;
    auto anchor = furniture_anchor(map, object);
    if (!anchor) continue;
    const auto pole = place_pole(map, *anchor, options, placed, furniture.pole_setback,
                                 furniture.pole_spacing, anchor->station);
    if (!pole) continue;
    auto light = light_meshes(map, object, *anchor, *pole, options, furniture, name, numbers);
    if (!light) continue;
    // The anchor is moved from here, so light_meshes must have read it already.
    FurnitureRecord record =
        anchored_record(object, std::move(*anchor), *pole, core::MeshKind::TrafficLight);
    record.stop_line = light->stop_line;
    record.mesh = std::move(light->post);
    record.mesh.element = object.id;
    record.lamps = std::move(light->lamps);
    if (record.lamps) record.lamps->element = object.id;
    record.arm_length = light->arm_length;
    // The position has to be read before the next line moves the record away.
    placed.add(record.position);
    out.lights.push_back(std::move(record));
  }
  for (const core::MapObject& object : map.objects) {
    if (!std::holds_alternative<core::TrafficSignObject>(object.kind)) continue;
    // The anchor and pole come back with the mesh, so this loop does not call furniture_anchor or
    // place_pole itself.
    auto sign = sign_meshes(map, object, options, furniture, placed, name, numbers);
    if (!sign) continue;
    FurnitureRecord record =
        anchored_record(object, std::move(sign->anchor), sign->pole, core::MeshKind::TrafficSign);
    record.sign = sign->sign;
    record.code = signal_code(sign->sign);
    record.mesh = std::move(sign->mesh);
    record.mesh.element = object.id;
    placed.add(record.position);
    out.signs.push_back(std::move(record));
  }
  return out;
}

std::vector<core::Mesh> furniture_record_meshes(std::span<const FurnitureRecord> records) {
  std::vector<core::Mesh> out;
  for (const FurnitureRecord& record : records) {
    out.push_back(record.mesh);
    if (record.lamps) out.push_back(*record.lamps);
  }
  return out;
}

}  // namespace korvane::carla
