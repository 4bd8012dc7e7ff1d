/*
 * Builds a sign as one mesh: an eight-sided post with a thin plate in front of it. sign_meshes
 * reads the code, finds the anchor and places the pole before it creates any geometry.
 * plate_outline supplies a flat shape round zero, which sign_meshes raises to mounting height and
 * turns into a front, a back and a rim.
 */
#include "carla/furniture/sign_mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <variant>

#include "carla/carla_names.hpp"
#include "carla/furniture/tube.hpp"
#include "core/mesh/materials.hpp"

namespace korvane::carla {

namespace {

// Corners run anticlockwise at equal steps from the start angle, at distance r from the centre.
// Eight corners from 22.5 degrees fall at 22.5, 67.5, 112.5 and so on, which leaves level edges at
// top and bottom.
std::vector<std::pair<double, double>> regular(std::uint32_t n, double start_degrees, double r) {
  std::vector<std::pair<double, double>> out;
  out.reserve(n);
  for (std::uint32_t k = 0; k < n; ++k) {
    const double a = (start_degrees + 360.0 * k / n) * std::numbers::pi / 180;
    out.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return out;
}

}  // namespace

PlateOutline plate_outline(SignKind kind, double plate_size) {
  const double r = plate_size / 2;
  switch (kind) {
    case SignKind::Stop:
      return {regular(8, 22.5, r), core::kMaterialPlateRed};
    case SignKind::GiveWay: {
      // Height of an equilateral triangle with side plate_size; zero lies at half that height, not
      // at the centroid.
      const double h = plate_size * std::sqrt(3.0) / 2;
      return {{{-r, h / 2}, {0, -h / 2}, {r, h / 2}}, core::kMaterialPlateWhite};
    }
    case SignKind::SpeedLimit:
      return {regular(24, 0, r), core::kMaterialPlateWhite};
    case SignKind::Unknown:
      break;
  }
  return {{{-r, -r}, {r, -r}, {r, r}, {-r, r}}, core::kMaterialPlateBlue};
}

std::optional<SignMeshes> sign_meshes(const core::Map& map, const core::MapObject& sign,
                                      const core::SurfaceOptions& options,
                                      const FurnitureSettings& furniture,
                                      const PlacedPoles& placed_poles,
                                      std::string_view name, core::MeshNumbers& numbers) {
  const auto* kind = std::get_if<core::TrafficSignObject>(&sign.kind);
  if (kind == nullptr) return std::nullopt;
  SignMeshes out;
  out.sign = parse_sign_code(kind->code);
  auto anchor = furniture_anchor(map, sign);
  if (!anchor) return std::nullopt;
  const bool forward = anchor->direction == core::Direction::Forward;
  // Forward traffic arrives from lower stations, so upstream means subtracting: station 100 with a
  // setback of 2 gives 98, or 102 for the other direction.
  const double station = anchor->station + (forward ? -1 : 1) * furniture.sign_setback;
  auto pole = place_pole(map, *anchor, options, placed_poles, furniture.pole_setback,
                         furniture.pole_spacing, station);
  if (!pole) return std::nullopt;

  const PlateOutline outline = plate_outline(out.sign.kind, furniture.plate_size);
  // The number is drawn after the last early return, so a skipped sign leaves no gap in the
  // numbering.
  const std::uint64_t n = numbers.next(core::MeshKind::TrafficSign);
  out.mesh = core::Mesh::make(mesh_name(name, core::MeshKind::TrafficSign, n),
                              core::MeshKind::TrafficSign,
                              {core::kMaterialFurnitureSteel, outline.row});
  // With a plate size of 0.6 and a height of 0.2, the centre goes up to 0.6, the post ends at 0.9
  // and the plate stays clear of the ground.
  const double m = std::max(anchor->height - pole->base_height, furniture.plate_size);
  add_tube(out.mesh, {0, 0, 0}, {0, 0, m + furniture.plate_size / 2}, 8,
           furniture.sign_pole_radius);
  const double xf = furniture.sign_pole_radius + 0.03;
  const double xb = furniture.sign_pole_radius + 0.01;
  std::vector<core::Point3> front;
  std::vector<core::Point3> back;
  for (const auto& [y, z] : outline.points) {
    front.push_back({xf, y, z + m});
    back.push_back({xb, y, z + m});
  }
  out.mesh.add_polygon(front, 1);
  // The back needs the opposite winding to face away from the front.
  std::vector<core::Point3> reversed(back.rbegin(), back.rend());
  out.mesh.add_polygon(reversed, 0);
  for (std::size_t i = 0; i < front.size(); ++i) {
    // The modulo joins the last corner to the first, closing the rim.
    const std::size_t j = (i + 1) % front.size();
    const std::array<core::Point3, 4> rim{front[i], back[i], back[j], front[j]};
    out.mesh.add_polygon(rim, 0);
  }
  out.anchor = std::move(*anchor);
  out.pole = *pole;
  return out;
}

}  // namespace korvane::carla
