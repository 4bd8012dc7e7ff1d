/*
 * Lays out windows and doors on one rectangular wall as flat quads. facade_openings checks the
 * wall, picks the sizes for its kind, fits a whole number of bays between the margins, and then
 * walks the bays from left to right and each bay from the ground up. Positions are computed in
 * wall coordinates, and WallFrame turns them into points in space.
 */
#include "carla/meshes/building_facades.hpp"

#include <algorithm>
#include <cmath>

#include "core/mesh/materials.hpp"

namespace korvane::carla {

using core::Point3;

FacadeStyle facade_style(std::string_view kind) {
  if (kind == "commercial" || kind == "retail") {
    // The values follow the field order of FacadeStyle, so reordering those fields silently
    // changes every style.
    return {3.4, 0.6, 0.8, 2.4, 0.9, 2.6, 2.8, 0.4, 1.6};
  }
  if (kind == "apartments" || kind == "office") {
    return {3.0, 0.8, 0.8, 2.4, 0.9, 1.6, 2.4, 0.9, 1.4};
  }
  if (kind == "warehouse" || kind == "industrial") {
    return {4.5, 1.0, 1.2, 2.7, 1.8, 2.4, 2.9, 2.0, 3.0};
  }
  return {3.0, 0.7, 0.6, 2.2, 0.9, 1.2, 2.2, 0.9, 1.0};
}

namespace {

// Points on the wall: u along its bottom edge, z above it, d in front of it.
struct WallFrame {
  Point3 p0;
  Point3 p1;
  double length = 0;
  Point3 out;

  Point3 at(double u, double z, double d) const {
    // The height is interpolated along the bottom edge too, so openings follow a wall whose foot
    // slopes.
    const double f = u / length;
    return {p0.x + f * (p1.x - p0.x) + d * out.x, p0.y + f * (p1.y - p0.y) + d * out.y,
            p0.z + f * (p1.z - p0.z) + z};
  }

  FacadeQuad quad(double u_lo, double u_hi, double z_lo, double z_hi, double d,
                  std::uint32_t material) const {
    return {{at(u_lo, z_lo, d), at(u_hi, z_lo, d), at(u_hi, z_hi, d), at(u_lo, z_hi, d)},
            material};
  }
};

// A frame and its opening centred at u, half-width `half`, from z0 to top; a door's frame
// starts at the bottom edge.
void add_element(std::vector<FacadeQuad>& out, const WallFrame& wall, double u, double half,
                 double z0, double top, std::uint32_t material, bool door) {
  out.push_back(wall.quad(u - half - kFrameWidth, u + half + kFrameWidth,
                          door ? z0 : z0 - kFrameWidth, top + kFrameWidth, kFrameOffset,
                          core::kMaterialBuildingFrame));
  // The opening lies 0.02 further out than its frame and covers the middle of it, leaving a
  // visible border 0.06 wide.
  out.push_back(wall.quad(u - half, u + half, z0, top, kOpeningOffset, material));
}

}  // namespace

std::vector<FacadeQuad> facade_openings(std::span<const Point3> wall, std::uint32_t levels,
                                        std::string_view kind, bool door) {
  std::vector<FacadeQuad> out;
  if (wall.size() != 4) return out;
  const Point3& p0 = wall[0];
  const Point3& p1 = wall[1];
  const double width = std::hypot(p1.x - p0.x, p1.y - p0.y);
  if (!(width >= 1e-6) || !std::isfinite(width)) return out;
  // The outward direction is the bottom edge turned clockwise in plan: an edge along +x faces -y.
  // Swapping p0 and p1 would put the openings behind the wall.
  const WallFrame frame{p0, p1, width, {(p1.y - p0.y) / width, -(p1.x - p0.x) / width, 0}};

  const FacadeStyle style = facade_style(kind);
  const std::uint32_t storeys = std::max<std::uint32_t>(levels, 1);
  // The lower of the wall's two sides counts, so that the top storey fits under a sloping top
  // edge.
  const double storey = std::min(wall[3].z - p0.z, wall[2].z - p1.z) / storeys;
  const double span = width - 2 * style.margin;
  // An office wall 10 m long has a span of 10 - 1.6 = 8.4, which holds floor(8.4 / 3.0) = 2 bays.
  // They are stretched to a pitch of 4.2, with centres at 2.9 and 7.1.
  const double bays = span > 0 ? std::floor(span / style.bay) : 0;
  if (!(storey > 0) || !(bays >= 1)) return out;

  const double pitch = span / bays;
  // Leaves room for the frame inside the bay, so neighbouring frames cannot overlap.
  const double widest = pitch / 2 - kFrameWidth;
  const auto count = static_cast<std::uint64_t>(bays);
  const std::uint64_t door_bay = count / 2;
  const double highest = storey - 0.25;

  const double half = std::min(style.window_half, widest);
  const double top = std::min(style.window_top, highest);
  // Openings too small to look right are left out: an office storey of 1.5 m leaves 1.25 - 0.9 =
  // 0.35 above the sill, so it gets no upper windows.
  const bool upper = half > 0.1 && top - style.window_sill >= 0.4;

  for (std::uint64_t i = 0; i < count; ++i) {
    const double u = (static_cast<double>(i) + 0.5) * pitch + style.margin;
    const bool is_door = door && i == door_bay;
    const double z0 = is_door ? 0.0 : style.ground_sill;
    const double ground_top = std::min(is_door ? kDoorHeight : style.ground_top, highest);
    const double ground_half =
        std::min(widest, (is_door ? style.door_width : style.ground_width) / 2);
    // A door that does not fit leaves its bay blank on the ground storey; no window takes its
    // place.
    if (ground_top - z0 >= 0.4 && ground_half > 0.1) {
      add_element(out, frame, u, ground_half, z0, ground_top,
                  is_door ? core::kMaterialBuildingDoor : core::kMaterialBuildingGlazing,
                  is_door);
    }
    if (!upper) continue;
    for (std::uint32_t k = 1; k < storeys; ++k) {
      const double level = k * storey;
      add_element(out, frame, u, half, level + style.window_sill, level + top,
                  core::kMaterialBuildingGlazing, false);
    }
  }
  return out;
}

}  // namespace korvane::carla
