/*
 * Builds a traffic light's post and lamp meshes in the pole's own frame. light_meshes turns the
 * bulbs into that frame, lets head_reference decide where the heads hang, sizes the housing, and
 * sets one head over each governed lane found in the section at the anchor's station. The arm is
 * then drawn out to the furthest head, and the same set of lamps is repeated on each one. Every
 * early return comes before a mesh number is drawn, so a light that fails leaves no gap in the
 * numbering.
 */
#include "carla/furniture/light_mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "carla/carla_names.hpp"
#include "carla/furniture/tube.hpp"
#include "carla/section_lanes.hpp"
#include "core/geometry/curve.hpp"
#include "core/map/road_frame.hpp"
#include "core/mesh/materials.hpp"
#include "core/mesh/light_stop_lines.hpp"
#include "opendrive/placement.hpp"
#include "support/number.hpp"

namespace korvane::carla {

namespace {

using core::Point3;

// One list of lamps serves all heads of a light, which is why the offset is relative to the head
// while the height is not.
struct Lamp {
  double offset = 0;  // across, from the head's centre line
  double height = 0;  // local z
  std::uint32_t row = core::kMaterialLampRed;
};

// Where the heads hang, and how high.
struct HeadReference {
  double y = 0;
  double x = 0;
  double bottom = 0;    // dz: every head's bottom
  // True when a line or bulbs supplied y and x; a point or a bare anchor height supplies only the
  // bottom.
  bool anchored = false;
  double width = 0;
};

struct LocalBulb {
  Point3 at;
  core::LampColor color;
};

HeadReference head_reference(const core::MapObject& light, const FurnitureAnchor& anchor,
                             const PolePlacement& pole, const std::vector<LocalBulb>& bulbs,
                             const FurnitureSettings& furniture) {
  const Point3& foot = pole.position;
  HeadReference ref;
  ref.width = furniture.head_width;
  if (const auto* point = std::get_if<core::PointGeometry>(&light.geometry)) {
    ref.bottom = point->point.z - foot.z;
  } else if (const auto* line = std::get_if<core::LineGeometry>(&light.geometry)) {
    const Point3 a = core::Curve::start(line->line);
    const Point3 b = core::Curve::end(line->line);
    const Point3 mid = (a + b) * 0.5;
    const Point3 local = pole_local(foot, pole.heading, mid);
    ref.bottom = mid.z - foot.z;
    ref.y = local.y;
    ref.x = local.x;
    ref.anchored = true;
    const double chord = core::distance(a, b);
    // A line whose ends are a millimetre apart or less keeps the configured head_width.
    if (chord > 0.001) ref.width = chord;
  } else {
    // Both heights are measured from the road surface, so their difference is measured from the
    // foot: 5.0 over a foot at 0.15 gives 4.85.
    ref.bottom = anchor.height - pole.base_height;
  }
  if (!bulbs.empty()) {
    // This must stay equal to the clearance in light_meshes, which measures the housing's top with
    // it.
    const double clearance = 0.075 + furniture.lamp_diameter / 2;
    double lowest = bulbs.front().at.z;
    double sum_y = 0;
    double sum_x = 0;
    for (const LocalBulb& bulb : bulbs) {
      lowest = std::min(lowest, bulb.at.z);
      sum_y += bulb.at.y;
      sum_x += bulb.at.x;
    }
    const bool is_line = std::holds_alternative<core::LineGeometry>(light.geometry);
    // Bulbs override everything except a line at or below the lowest bulb. With that bulb at 5.0,
    // a line at 4.8 stays, while one at 5.2 gives way to the bulbs' mean position; a width taken
    // from the line remains either way.
    if (!is_line || ref.bottom > lowest) {
      const auto n = static_cast<double>(bulbs.size());
      ref.y = sum_y / n;
      ref.x = sum_x / n;
      ref.bottom = lowest - clearance;
      ref.anchored = true;
    }
  }
  ref.bottom = std::max(ref.bottom, 0.0);
  return ref;
}

// Six quads, each anticlockwise seen from outside, under slot 1.
void add_housing(core::Mesh& mesh, double xf, double xb, double yl, double yr, double zb,
                 double zt) {
  // The outward winding relies on xf > xb, yl < yr and zb < zt; swapping one pair turns the faces
  // inwards.
  const std::array<std::array<Point3, 4>, 6> faces{{
      {{{xf, yl, zb}, {xf, yr, zb}, {xf, yr, zt}, {xf, yl, zt}}},
      {{{xb, yr, zb}, {xb, yl, zb}, {xb, yl, zt}, {xb, yr, zt}}},
      {{{xf, yr, zb}, {xb, yr, zb}, {xb, yr, zt}, {xf, yr, zt}}},
      {{{xb, yl, zb}, {xf, yl, zb}, {xf, yl, zt}, {xb, yl, zt}}},
      {{{xb, yl, zt}, {xf, yl, zt}, {xf, yr, zt}, {xb, yr, zt}}},
      {{{xb, yr, zb}, {xf, yr, zb}, {xf, yl, zb}, {xb, yl, zb}}},
  }};
  for (const auto& face : faces) mesh.add_polygon(face, 1);
}

// Polygons refer to a material by its position in mesh.slots, not by its row, so a row not yet
// listed is appended first.
std::uint32_t slot_of(core::Mesh& mesh, std::uint32_t row) {
  const auto found = std::find(mesh.slots.begin(), mesh.slots.end(), row);
  if (found != mesh.slots.end()) return static_cast<std::uint32_t>(found - mesh.slots.begin());
  mesh.slots.push_back(row);
  return static_cast<std::uint32_t>(mesh.slots.size() - 1);
}

void add_disc(core::Mesh& mesh, double x, double yc, double zc, double radius, std::uint32_t slot) {
  std::array<Point3, 12> points;
  for (std::size_t k = 0; k < points.size(); ++k) {
    // Steps of 30 degrees from y towards z run anticlockwise seen from +x, so the disc faces the
    // governed traffic.
    const double a = static_cast<double>(k) * std::numbers::pi / 6;
    points[k] = {x, yc + radius * std::cos(a), zc + radius * std::sin(a)};
  }
  mesh.add_polygon(points, slot);
}

}  // namespace

// Turns the map offset by -heading. With heading pi/2 and the foot at the origin, (0, 5, 2)
// becomes (5, 0, 2).
Point3 pole_local(const Point3& foot, double heading, const Point3& point) {
  const double c = std::cos(heading);
  const double s = std::sin(heading);
  const Point3 d = point - foot;
  return {c * d.x + s * d.y, c * d.y - s * d.x, d.z};
}

std::optional<Point3> light_stop_line(const core::Map& map, const core::MapObject& light) {
  core::FurnitureIter groups(map, light.id);
  std::optional<core::LaneGroup> chosen;
  while (auto group = groups.next()) {
    // The first group sharing a lane with the light wins and ends the search; failing that, the
    // first group of all is used.
    const bool serves_own = std::any_of(group->lanes.begin(), group->lanes.end(), [&](const auto& id) {
      return std::find(light.lanes.begin(), light.lanes.end(), id) != light.lanes.end();
    });
    if (serves_own) {
      chosen = std::move(group);
      break;
    }
    if (!chosen) chosen = std::move(group);
  }
  // Only the chosen group is asked: if it has no object the result is none, even when another
  // group has one.
  if (!chosen || !chosen->object) return std::nullopt;
  const core::MapObject* stop = map.objects.get(*chosen->object);
  if (stop == nullptr) return std::nullopt;
  return opendrive::object_center_and_length(stop->geometry).center;
}

std::optional<LightMeshes> light_meshes(const core::Map& map, const core::MapObject& light,
                                        const FurnitureAnchor& anchor,
                                        const PolePlacement& pole,
                                        const core::SurfaceOptions& options,
                                        const FurnitureSettings& furniture,
                                        std::string_view name, core::MeshNumbers& numbers) {
  const auto* kind = std::get_if<core::TrafficLightObject>(&light.kind);
  if (kind == nullptr) return std::nullopt;
  const core::LightHead& head = kind->head;
  const double lamp_radius = furniture.lamp_diameter / 2;
  const double clearance = 0.075 + lamp_radius;

  // 1-3: the head's reference, height and lamps.
  std::vector<LocalBulb> bulbs;
  bulbs.reserve(head.bulbs.size());
  for (const core::LightBulb& bulb : head.bulbs) {
    bulbs.push_back({pole_local(pole.position, pole.heading, bulb.position), bulb.color});
  }
  HeadReference ref = head_reference(light, anchor, pole, bulbs, furniture);
  const double dz = ref.bottom;
  double top = 0;
  for (const LocalBulb& bulb : bulbs) top = std::max(top, bulb.at.z + clearance - dz);
  // The housing grows to cover the highest bulb. With lamps of 0.2 the clearance is 0.175 and the
  // default height 0.75; bulbs at 5.0 and 5.9 put the bottom at 4.825 and top at 1.25, so the head
  // becomes 1.25 long.
  const double head_len = std::max({head.height.value_or(3 * furniture.lamp_diameter + 0.15), top,
                                    furniture.lamp_diameter});
  // Leaves a gap of 0.05 between the housing's top and the underside of the arm.
  const double arm_z = dz + head_len + 0.05 + furniture.arm_radius;
  std::vector<Lamp> lamps;
  if (bulbs.empty()) {
    for (std::uint32_t i = 0; i < 3; ++i) {
      // The default lamps run downwards from red, one diameter apart: with lamps of 0.2 and a head
      // of 0.75 they sit 0.575, 0.375 and 0.175 above the bottom.
      lamps.push_back({0, dz + head_len - clearance - i * furniture.lamp_diameter,
                       core::kMaterialLampRed + i});
    }
  } else {
    for (const LocalBulb& bulb : bulbs) {
      // The row is red's plus the enumerator's value, so LampColor and the lamp materials have to
      // keep the same order.
      lamps.push_back({bulb.at.y - ref.y, bulb.at.z,
                       core::kMaterialLampRed + static_cast<std::uint32_t>(bulb.color)});
    }
  }

  // 4-7: the heads over the lanes, and the arm's reach.
  const core::Road* road = map.roads.get(anchor.road);
  if (road == nullptr) return std::nullopt;
  // The lanes are measured at the anchor's station, although the pole may have been moved upstream
  // of it.
  const auto k = furniture_section_at(*road, anchor.station);
  if (!k) return std::nullopt;
  const auto section = section_lanes(map, road->id, *k, options);
  if (!section) return std::nullopt;
  const auto frame =
      core::road_frame_at(*road, anchor.station, map.metadata.sampling.max_segment_length);
  if (!frame) return std::nullopt;
  const std::vector<double> b = boundaries(*section, anchor.station);
  std::vector<double> heads;
  for (const core::LaneId& id : anchor.lanes) {
    const auto found = std::find_if(section->lanes.begin(), section->lanes.end(),
                                    [&](const core::Lane* lane) { return lane->id == id; });
    // A lane that is not part of this section gets no head; if that leaves none, there is no
    // light.
    if (found == section->lanes.end()) continue;
    const auto i = static_cast<std::size_t>(found - section->lanes.begin());
    const double t = (b[i] + b[i + 1]) / 2;
    heads.push_back(pole_local(pole.position, pole.heading, frame->origin + t * frame->left).y);
  }
  if (heads.empty()) return std::nullopt;
  if (ref.anchored) {
    // Only the head closest to the reference moves onto it, the earlier one on a tie. With heads
    // at -3 and -6.5 and ref.y at -5.5, the second becomes -5.5 and the first stays over its lane.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < heads.size(); ++i) {
      if (std::fabs(heads[i] - ref.y) < std::fabs(heads[nearest] - ref.y)) nearest = i;
    }
    heads[nearest] = ref.y;
  } else {
    ref.x = 0;
  }
  double reach = heads.front();
  for (const double y : heads) {
    // reach keeps its sign, which picks the arm's side: heads at -2 and -5 with an overhang of 0.5
    // give a length of 5.5 and an end at -5.5.
    if (std::fabs(y) >= std::fabs(reach)) reach = y;
  }
  const double arm_length = std::fabs(reach) + furniture.arm_overhang;
  const double y_end = reach < 0 ? -arm_length : arm_length;

  // 8-9: the two meshes.
  const std::uint64_t n = numbers.next(core::MeshKind::TrafficLight);
  LightMeshes out;
  out.arm_length = arm_length;
  out.post = core::Mesh::make(mesh_name(name, core::MeshKind::TrafficLight, n),
                              core::MeshKind::TrafficLight,
                              {core::kMaterialFurnitureSteel, core::kMaterialFurnitureHousing});
  std::string lamps_name(name);
  lamps_name += "_TrafficLight_Lamps_";
  support::append_uint(lamps_name, n);
  out.lamps = core::Mesh::make(
      std::move(lamps_name), core::MeshKind::TrafficLight,
      {core::kMaterialLampRed, core::kMaterialLampAmber, core::kMaterialLampGreen});
  const double x_ref = ref.x;
  add_tube(out.post, {0, 0, 0}, {0, 0, arm_z + 3 * furniture.light_pole_radius}, 12,
           furniture.light_pole_radius);
  // This stub joins the pole to an arm set forward or back of it; within a millimetre the arm
  // starts at the pole itself and a stub would have almost no length.
  if (std::fabs(x_ref) > 0.001) {
    add_tube(out.post, {0, 0, arm_z}, {x_ref, 0, arm_z}, 8, furniture.arm_radius);
  }
  add_tube(out.post, {x_ref, 0, arm_z}, {x_ref, y_end, arm_z}, 8, furniture.arm_radius);
  const double xf = x_ref + furniture.head_depth / 2;
  const double xb = x_ref - furniture.head_depth / 2;
  for (const double y : heads) {
    add_tube(out.post, {x_ref, y, dz + head_len}, {x_ref, y, arm_z}, 6, 0.6 * furniture.arm_radius);
    add_housing(out.post, xf, xb, y - ref.width / 2, y + ref.width / 2, dz, dz + head_len);
    for (const Lamp& lamp : lamps) {
      // The discs sit 5 mm in front of the housing, so that they do not share a plane with its
      // front face.
      add_disc(out.lamps, xf + 0.005, lamp.offset + y, lamp.height, lamp_radius,
               slot_of(out.lamps, lamp.row));
    }
  }

  // 10: the stop line.
  out.stop_line = light_stop_line(map, light);
  return out;
}

}  // namespace korvane::carla
