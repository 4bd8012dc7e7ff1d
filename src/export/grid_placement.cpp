#include "export/grid_placement.hpp"

#include <cmath>

namespace korvane::exports {

namespace {

// A direction letter of "+axis" as (east, north), or nothing.
std::optional<std::array<double, 2>> direction(char letter) {
  switch (letter) {
    case 'e': return std::array<double, 2>{1, 0};
    case 'w': return std::array<double, 2>{-1, 0};
    case 'n': return std::array<double, 2>{0, 1};
    case 's': return std::array<double, 2>{0, -1};
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<std::array<double, 4>> axis_matrix(std::string_view axis) {
  if (axis.size() != 3 || axis[2] != 'u') return std::nullopt;
  const auto x = direction(axis[0]);
  const auto y = direction(axis[1]);
  // Both along one axis (east and west, say) leave the other unstated.
  if (!x || !y || (*x)[0] * (*y)[0] + (*x)[1] * (*y)[1] != 0) return std::nullopt;
  return std::array<double, 4>{(*x)[0], (*y)[0], (*x)[1], (*y)[1]};
}

geo::GridAffine grid_affine(const core::GridPlacement& placement) {
  const std::array<double, 4> axes =
      axis_matrix(placement.axis).value_or(std::array<double, 4>{1, 0, 0, 1});
  const double c = std::cos(placement.hdg);
  const double s = std::sin(placement.hdg);
  const double u = placement.to_meter;
  // (east, north) = u · A · (R(hdg) · (x, y) + (offset x, offset y)).
  const double xx = axes[0] * c + axes[1] * s;
  const double xy = -axes[0] * s + axes[1] * c;
  const double yx = axes[2] * c + axes[3] * s;
  const double yy = -axes[2] * s + axes[3] * c;
  return geo::GridAffine{u * xx,
                         u * xy,
                         u * yx,
                         u * yy,
                         u * (axes[0] * placement.x + axes[1] * placement.y),
                         u * (axes[2] * placement.x + axes[3] * placement.y),
                         placement.z};
}

std::string placement_proj_pieces(const core::GridPlacement& placement) {
  std::string out;
  if (!placement.axis.empty()) out = "+axis=" + placement.axis + " ";
  out += placement.unit.empty() ? std::string("+units=m") : placement.unit;
  return out;
}

core::GridFrame offset_in_false_origin(const core::GridFrame& grid) {
  core::GridFrame out = grid;
  core::GridPlacement& placement = out.placement;
  placement.hdg = 0;
  placement.z = 0;
  // PROJ adds x_0 and y_0 in metres, after the axis order and the unit.
  const geo::GridAffine moved = grid_affine(placement);
  out.x_0 -= moved.x;
  out.y_0 -= moved.y;
  placement.x = 0;
  placement.y = 0;
  return out;
}

bool has_offset(const core::GridPlacement& placement) {
  return placement.x != 0 || placement.y != 0 || placement.z != 0 || placement.hdg != 0;
}

}  // namespace korvane::exports
