/*
 * Turns each barrier off the map's structures into a mesh: its kind word picks the shape and
 * material, then barrier_geometry builds the body on the band. The band's two edges are resampled
 * to the same number of points, so that index i on the left and on the right form one
 * cross-section. The top points are placed between the two, and strips and end caps join them up.
 * Lengths and spacing are measured in plan, so slopes do not change the count.
 */
#include "carla/structures/barrier_meshes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include "carla/carla_names.hpp"
#include "core/geometry/curve.hpp"
#include "core/mesh/materials.hpp"

namespace korvane::carla {

using core::Point3;

namespace {

double plan_length(std::span<const Point3> line) {
  double sum = 0;
  for (std::size_t k = 1; k < line.size(); ++k) {
    sum += std::hypot(line[k].x - line[k - 1].x, line[k].y - line[k - 1].y);
  }
  return sum;
}

// The point a fraction f of the way from a to b, plus `rise`.
Point3 between(const Point3& a, const Point3& b, double f, double rise) {
  return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z) + rise};
}

}  // namespace

BarrierKind barrier_kind(std::string_view word) {
  for (const std::string_view earth : {"berm", "bund", "windrow", "embankment"}) {
    if (word == earth) return {true, core::kMaterialRoadGravel};
  }
  for (const std::string_view wall : {"wall", "jersey", "concrete"}) {
    if (word == wall) return {false, core::kMaterialCurbConcrete};
  }
  return {false, core::kMaterialFurnitureSteel};
}

std::vector<core::Mesh> build_barrier_meshes(const core::Map& map, std::string_view map_name,
                                             core::MeshNumbers& numbers) {
  std::vector<core::Mesh> meshes;
  const double step = map.metadata.sampling.max_segment_length;
  for (const core::MapObject& object : map.objects) {
    const auto* barrier = std::get_if<core::BarrierObject>(&object.kind);
    if (!barrier) continue;
    // A barrier that names a structure the map does not hold is still built here.
    if (barrier->structure && map.structures.get(*barrier->structure)) continue;
    const BarrierKind kind = barrier_kind(barrier->kind);
    const std::uint64_t n = numbers.next(core::MeshKind::Ground);
    core::Mesh mesh = core::Mesh::make(mesh_name(map_name, core::MeshKind::Ground, n),
                                       core::MeshKind::Ground, {kind.material});
    mesh.element = object.id;
    barrier_geometry(mesh, object, kind.earthwork, barrier->height, step);
    meshes.push_back(std::move(mesh));
  }
  return meshes;
}

void barrier_geometry(core::Mesh& mesh, const core::MapObject& object, bool earthwork,
                      double height, double step) {
  const auto* band = std::get_if<core::BandGeometry>(&object.geometry);
  if (!band) return;
  const auto left = core::Curve::to_polyline(band->left, step);
  const auto right = core::Curve::to_polyline(band->right, step);
  if (!left || !right) return;
  const double left_length = plan_length(left->points);
  double right_length = plan_length(right->points);
  if (std::isnan(right_length)) right_length = left_length;
  const double longer = std::max(left_length, right_length);
  // A length that is not finite gives the least count rather than an unbounded one.
  const double half = std::isfinite(longer) ? std::ceil(longer * 0.5) : 1.0;
  // A longer edge of 9 m gives ceil(4.5) = 5 intervals and 6 cross-sections, 1.8 m apart; a very
  // short one still gets 2, one for each end cap.
  const auto c = static_cast<std::size_t>(std::max(half, 1.0)) + 1;
  const std::vector<Point3> l = resample_polyline(left->points, c);
  const std::vector<Point3> r = resample_polyline(right->points, c);
  const double run = earthwork ? height / kEarthworkSlope : 0.0;
  std::vector<Point3> top_left(c), top_right(c);
  for (std::size_t i = 0; i < c; ++i) {
    const double d = std::hypot(r[i].x - l[i].x, r[i].y - l[i].y);
    // The share of the width each side is set in. An earthwork 1.5 m high has a run of 1.99 m: on
    // a 5 m band f is 0.40, while on a 3 m band 0.66 is cut to 0.5 and both top points meet in a
    // ridge. A wall has no run, so f is 0. Zero width takes 0.5 without dividing.
    const double f = d > 0 && run / d < 0.5 ? run / d : 0.5;
    top_left[i] = between(l[i], r[i], f, height);
    top_right[i] = between(l[i], r[i], 1 - f, height);
  }
  mesh.add_strip(l, top_left, 0);
  mesh.add_strip(top_left, top_right, 0);
  mesh.add_strip(top_right, r, 0);
  const std::array<Point3, 4> start{l[0], r[0], top_right[0], top_left[0]};
  // Listed in the opposite turn to the start cap, so that the two caps face opposite ways.
  const std::array<Point3, 4> end{l[c - 1], top_left[c - 1], top_right[c - 1], r[c - 1]};
  mesh.add_polygon(start, 0);
  mesh.add_polygon(end, 0);
}

std::vector<Point3> resample_polyline(std::span<const Point3> line, std::size_t count) {
  std::vector<Point3> out;
  if (line.empty() || count == 0) return out;
  out.reserve(count);
  // A single point has no segment to walk, so it is repeated to give the caller its full count.
  if (line.size() == 1) return std::vector<Point3>(count, line[0]);
  const double total = plan_length(line);
  std::size_t j = 0;
  double s = 0;  // distance along the line at the start of segment j
  double g = std::hypot(line[1].x - line[0].x, line[1].y - line[0].y);
  for (std::size_t i = 0; i < count; ++i) {
    const double d =
        count == 1 ? 0.0 : static_cast<double>(i) * total / static_cast<double>(count - 1);
    // Targets grow with i, so j moves forward and one pass is enough; j + 2 < size keeps line[j +
    // 1] valid. For points at x = 0, 2 and 10 and a count of 3, the middle target 5 moves to the
    // second segment, where t = 3/8 gives x = 5.
    while (j + 2 < line.size() && s + g < d) {
      s += g;
      ++j;
      g = std::hypot(line[j + 1].x - line[j].x, line[j + 1].y - line[j].y);
    }
    // A segment without plan length would divide by zero; the clamp keeps rounding from
    // overshooting the last point.
    const double t = g == 0 ? 0.0 : std::clamp((d - s) / g, 0.0, 1.0);
    out.push_back(between(line[j], line[j + 1], t, 0));
  }
  return out;
}

}  // namespace korvane::carla
