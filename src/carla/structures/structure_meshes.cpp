/*
 * Turns the bridges and tunnels of a map into meshes by sweeping cross-sections along the roads
 * they carry. build_structure_meshes samples the carried spans and hands them to add_deck or
 * add_tunnel_span. Those describe each long edge as an offset rule, let sample_points turn it into
 * a line of points, and join two such lines into a strip. Both lines of a strip come from one
 * sample list, so they pair up point by point. Offsets are positive to the left of the reference
 * line, and the order of the two lines in a strip sets which way its face looks.
 */
#include "carla/structures/structure_meshes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <variant>

#include "carla/carla_names.hpp"
#include "carla/structures/barrier_meshes.hpp"
#include "carla/terrain/ground_height.hpp"
#include "core/geometry/rings.hpp"
#include "core/mesh/materials.hpp"
#include "core/mesh/span_edge_lines.hpp"
#include "core/structure/linked_road.hpp"

namespace korvane::carla {

using core::Point3;
using core::SpanSample;

namespace {

// Moves along the frame's own left and up, not the world's, so on a banked road the deck depth and
// the tunnel walls tilt with the surface.
Point3 at(const SpanSample& s, double t, double h) {
  const core::Frame& f = s.frame;
  return {f.origin.x + t * f.left.x + h * f.up.x, f.origin.y + t * f.left.y + h * f.up.y,
          f.origin.z + t * f.left.z + h * f.up.z};
}

std::uint32_t structure_material(const core::Structure& structure) {
  const auto* bridge = std::get_if<core::Bridge>(&structure.kind);
  if (bridge && bridge->material == core::BridgeMaterial::Steel) {
    return core::kMaterialFurnitureSteel;
  }
  return core::kMaterialRoadConcrete;
}

// One offset per sample of a deck side widened toward its neighbours (σ = +1 left, −1 right):
// half way to the nearest neighbouring edge within reach, or the road's edge.
std::vector<double> widened(std::span<const SpanSample> samples,
                            std::span<const std::vector<SpanSample>> neighbours, double sigma) {
  // Multiplying by sigma makes outward distances positive on both sides, so one test serves both.
  // With a left edge at 4 and a neighbour's edge at 10, d is 6 and the result 7; mirrored, -4 and
  // -10 give -7.
  std::vector<double> out;
  out.reserve(samples.size());
  for (const SpanSample& s : samples) {
    const double u = sigma > 0 ? s.left_edge : s.right_edge;
    std::optional<double> best;
    for (const double t : neighbour_offsets(s, neighbours)) {
      const double d = (t - u) * sigma;
      // The small negative tolerance keeps an edge that touches this one despite rounding, while
      // edges lying inward are ignored.
      if (d > -1e-6 && d <= kDeckWidenReach && (!best || d < *best)) best = d;
    }
    out.push_back(best ? u + sigma * *best / 2 : u);
  }
  return out;
}

void add_deck(core::Mesh& mesh, const core::Map& map, const core::Structure& structure,
              const core::Bridge& bridge, std::size_t j,
              const std::vector<std::vector<SpanSample>>& all) {
  const std::vector<SpanSample>& samples = all[j];
  // A strip needs two cross-sections, so a span with no samples, such as one on a missing road,
  // draws nothing.
  if (samples.size() < 2) return;
  std::vector<std::vector<SpanSample>> neighbours;
  for (std::size_t k = 0; k < all.size(); ++k) {
    // The deck's own samples must stay out: its own edge would be found at distance 0 and win over
    // every real neighbour, so nothing would be widened.
    if (k != j) neighbours.push_back(all[k]);
  }
  const core::DeckNeighbours sides = core::deck_neighbour_sides(map, structure.carries, j);
  std::optional<std::vector<double>> wide_left, wide_right;
  if (sides.left) wide_left = widened(samples, neighbours, 1);
  if (sides.right) wide_right = widened(samples, neighbours, -1);
  const double depth = bridge.deck_depth, curb = bridge.curb;
  // The spans only view wide_left and wide_right, so both vectors must stay alive and unchanged
  // until the last strip is added.
  const auto listed = [](const std::optional<std::vector<double>>& wide) {
    return wide ? std::optional<std::span<const double>>(*wide) : std::nullopt;
  };
  const std::optional<std::span<const double>> listed_left = listed(wide_left);
  const std::optional<std::span<const double>> listed_right = listed(wide_right);
  const auto left_edge = core::span_left_edge_at_index;
  const auto right_edge = [](std::size_t, const SpanSample& s) { return s.right_edge; };
  const auto outer_left = [&](std::size_t i, const SpanSample& s) {
    return core::span_left_edge_listed_or_outset(listed_left, curb, i, s);
  };
  const auto outer_right = [&](std::size_t i, const SpanSample& s) {
    return core::span_right_edge_listed_or_outset(listed_right, curb, i, s);
  };
  // A widened side gets a flat infill at road height from the road's edge out to the widened edge,
  // and no side face, since the deck goes on toward its neighbour there. Otherwise a vertical face
  // closes the side from the underside up to road height.
  if (wide_left) {
    mesh.add_strip(sample_points(samples, outer_left, 0), sample_points(samples, left_edge, 0), 0);
  } else {
    mesh.add_strip(sample_points(samples, outer_left, -depth), sample_points(samples, outer_left, 0),
                   0);
  }
  if (wide_right) {
    mesh.add_strip(sample_points(samples, right_edge, 0), sample_points(samples, outer_right, 0),
                   0);
  } else {
    mesh.add_strip(sample_points(samples, outer_right, 0),
                   sample_points(samples, outer_right, -depth), 0);
  }
  // The underside uses the same outer offsets as the sides, so it meets them without a gap and
  // also covers the infill.
  mesh.add_strip(sample_points(samples, outer_right, -depth),
                 sample_points(samples, outer_left, -depth), 0);
}

void add_pier(core::Mesh& mesh, const core::Support& support, const GroundSource* ground) {
  const std::vector<Point3>& f = support.footprint.ring;
  if (f.empty()) return;
  // NaN stands for "no height found yet". The walls end at the lowest known corner height, and
  // corners without a height are passed over.
  double top = std::nan("");
  for (const Point3& p : f) {
    if (!std::isnan(p.z)) top = std::isnan(top) ? p.z : std::min(top, p.z);
  }
  // The base is the support's own if given, else the ground under the footprint's centroid, else
  // kPierDrop below the top. Corners at 12 and 12.5 with no base and no ground give walls from 2
  // to 12.
  double base = 0;
  if (support.base) {
    base = *support.base;
  } else {
    const Point3 c = core::ring_centroid(f);
    base = ground_height_at(ground, c.x, c.y).value_or(top - kPierDrop);
  }
  // Ground higher than the footprint would turn the walls upside down; taking the lower value
  // flattens them to zero height instead.
  const double bottom = std::isnan(top) ? base : std::min(top, base);
  for (std::size_t i = 0, n = f.size(); i < n; ++i) {
    const Point3& a = f[i];
    // The modulo joins the last corner to the first, so the ring need not repeat its first point.
    const Point3& b = f[(i + 1) % n];
    const std::array<Point3, 4> wall{Point3{a.x, a.y, bottom}, Point3{b.x, b.y, bottom},
                                     Point3{b.x, b.y, top}, Point3{a.x, a.y, top}};
    mesh.add_polygon(wall, 0);
  }
}

}  // namespace

std::vector<SpanSample> span_samples(const core::Map& map, const core::RoadSpan& span) {
  std::vector<SpanSample> out;
  // The iterator yields an empty optional when the stations run out, which ends the loop.
  core::StructureStationIter stations(map, span);
  while (auto sample = stations.next()) out.push_back(*sample);
  return out;
}

std::vector<double> neighbour_offsets(const SpanSample& sample,
                                      std::span<const std::vector<SpanSample>> neighbours) {
  const core::Frame& f = sample.frame;
  // On a banked frame the left vector is shorter than 1 in plan. Dividing the dot product by that
  // length gives a true plan distance; the floor of 1e-9 avoids a division by zero when left
  // points straight up or down.
  const double plan = std::hypot(f.left.x, f.left.y);
  const double lambda = plan <= 1e-9 ? 1e-9 : plan;
  std::vector<double> out;
  for (const std::vector<SpanSample>& list : neighbours) {
    if (list.empty()) continue;
    std::size_t best = 0;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < list.size(); ++k) {
      const Point3& o = list[k].frame.origin;
      const double d = std::hypot(o.x - f.origin.x, o.y - f.origin.y);
      // The strict comparison keeps the earliest sample when two are equally near.
      if (d < best_distance) {
        best_distance = d;
        best = k;
      }
    }
    const SpanSample& q = list[best];
    for (const double edge : {q.left_edge, q.right_edge}) {
      const double px = q.frame.origin.x + edge * q.frame.left.x;
      const double py = q.frame.origin.y + edge * q.frame.left.y;
      out.push_back(((px - f.origin.x) * f.left.x + (py - f.origin.y) * f.left.y) / lambda);
    }
  }
  return out;
}

std::vector<Point3> sample_points(std::span<const SpanSample> samples, const OffsetRule& offset,
                                  double height) {
  std::vector<Point3> out;
  out.reserve(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The rule gets the index as well as the sample, so it can look up a per-sample list such as
    // the widened offsets.
    out.push_back(at(samples[i], offset(i, samples[i]), height));
  }
  return out;
}

void add_tunnel_span(core::Mesh& mesh, std::span<const SpanSample> samples,
                     const core::Tunnel& tunnel) {
  if (samples.size() < 2) return;
  const double h = tunnel.clear_height, lining = tunnel.lining, w = tunnel.walkway;
  const auto a_of = [w](std::size_t, const SpanSample& s) {
    return core::span_left_edge_outset(w, s);
  };
  const auto b_of = [w](std::size_t, const SpanSample& s) {
    return core::span_right_edge_outset(w, s);
  };
  const auto left_edge = core::span_left_edge_at_index;
  const auto right_edge = [](std::size_t, const SpanSample& s) { return s.right_edge; };
  // The walkways are flat strips at road height, running from each road edge out to the wall.
  mesh.add_strip(sample_points(samples, a_of, 0), sample_points(samples, left_edge, 0), 0);
  mesh.add_strip(sample_points(samples, right_edge, 0), sample_points(samples, b_of, 0), 0);
  // The line order is the reverse of a bridge deck's sides, so the walls look into the tube where
  // deck sides look outward; the ceiling likewise looks down.
  mesh.add_strip(sample_points(samples, a_of, h), sample_points(samples, a_of, 0), 0);
  mesh.add_strip(sample_points(samples, b_of, 0), sample_points(samples, b_of, h), 0);
  mesh.add_strip(sample_points(samples, b_of, h), sample_points(samples, a_of, h), 0);

  // The portal rises 1 m above the lining: a clear height of 5 and a lining of 0.5 put its top at
  // 6.5.
  const double top = h + lining + 1.0;
  for (const bool start : {true, false}) {
    const SpanSample& s = start ? samples.front() : samples.back();
    // With road edges at 4 and -4 and a walkway of 1, a is 5 and b is -5. A lining of 0.5 then
    // puts the side pieces at 5 to 5.5 and -5.5 to -5, with the piece over the opening fitted
    // between them.
    const double a = s.left_edge + w, b = s.right_edge - w;
    const auto quad = [&](std::array<std::pair<double, double>, 4> corners) {
      std::array<Point3, 4> points;
      for (std::size_t k = 0; k < 4; ++k) points[k] = at(s, corners[k].first, corners[k].second);
      mesh.add_polygon(points, 0);
    };
    // The two ends list their corners in mirrored order, so each portal faces away from the
    // tunnel; sharing one order would turn one of them inward.
    if (start) {
      quad({{{a + lining, 0}, {a, 0}, {a, top}, {a + lining, top}}});
      quad({{{b, 0}, {b - lining, 0}, {b - lining, top}, {b, top}}});
      quad({{{a, h}, {b, h}, {b, top}, {a, top}}});
    } else {
      quad({{{a, 0}, {a + lining, 0}, {a + lining, top}, {a, top}}});
      quad({{{b - lining, 0}, {b, 0}, {b, top}, {b - lining, top}}});
      quad({{{b, h}, {a, h}, {a, top}, {b, top}}});
    }
  }
}

std::vector<core::Mesh> build_structure_meshes(const core::Map& map, const GroundSource* ground,
                                               std::string_view map_name,
                                               core::MeshNumbers& numbers) {
  std::vector<core::Mesh> meshes;
  const double step = map.metadata.sampling.max_segment_length;
  for (const core::Structure& structure : map.structures) {
    const std::uint64_t n = numbers.next(core::MeshKind::Ground);
    core::Mesh mesh = core::Mesh::make(mesh_name(map_name, core::MeshKind::Ground, n),
                                       core::MeshKind::Ground, {structure_material(structure)});
    mesh.element = structure.id;
    // Every span is sampled before any is drawn: a deck's neighbours are the other spans.
    std::vector<std::vector<SpanSample>> samples;
    samples.reserve(structure.carries.size());
    // A span without samples still adds an empty list, which keeps the indexes in step with
    // structure.carries; add_deck uses j for both.
    for (const core::RoadSpan& span : structure.carries) samples.push_back(span_samples(map, span));
    if (const auto* bridge = std::get_if<core::Bridge>(&structure.kind)) {
      for (std::size_t j = 0; j < samples.size(); ++j) {
        add_deck(mesh, map, structure, *bridge, j, samples);
      }
      for (const core::MapObject& object : map.objects) {
        const auto* barrier = std::get_if<core::BarrierObject>(&object.kind);
        // Barriers that stand on no structure, or on another one, are left out of this mesh.
        if (!barrier || !barrier->structure || *barrier->structure != structure.id) continue;
        barrier_geometry(mesh, object, false, barrier->height, step);
      }
      for (const core::Support& support : bridge->supports) add_pier(mesh, support, ground);
    } else {
      // std::get throws if the kind is anything but a tunnel, so a further kind of structure needs
      // its own branch here.
      const auto& tunnel = std::get<core::Tunnel>(structure.kind);
      for (const std::vector<SpanSample>& span : samples) add_tunnel_span(mesh, span, tunnel);
    }
    meshes.push_back(std::move(mesh));
  }
  return meshes;
}

}  // namespace korvane::carla
