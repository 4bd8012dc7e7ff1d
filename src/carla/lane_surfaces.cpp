/*
 * Turns one lane section and its sampled rows into gutter, surface and kerb meshes. The mean
 * height of each lane is taken first, because gutters and kerbs both depend on how a lane stands
 * against its neighbours. Each lane then settles its gutter widths, which pull in the edges of its
 * surface, and emits its meshes in an order that also fixes the numbers drawn. Offsets grow to the
 * left, so a left edge moves inward by a negative shift and a right edge by a positive one.
 */
#include "carla/lane_surfaces.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "carla/numbered_mesh.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/mesh/materials.hpp"

namespace korvane::carla {

namespace {

using core::LaneType;
using core::MeshKind;
using core::Point3;

// Heights closer than this are one height: no gutter, no kerb between them.
constexpr double kSameHeight = 1e-9;
// A pavement span starting this little after a station already holds there.
constexpr double kSpanSlack = 1e-9;

// Lane types that give up width to gutters; the others keep their full width but can still make
// kerbs.
bool road_type(LaneType type) {
  return type == LaneType::Driving || type == LaneType::Shoulder || type == LaneType::Biking ||
         type == LaneType::Parking || type == LaneType::Restricted;
}

bool is_none(const SectionLanes& section, std::size_t lane) {
  return section.lanes[lane]->lane_type == LaneType::None;
}

// The gutter beside lane `lane` toward `neighbour`: min(half its narrowest width over the rows,
// gutter_width), when the neighbour is a lane and stands at another height.
double gutter_width(const SectionLanes& section, std::span<const SectionRow> rows,
                    std::span<const double> means, std::size_t lane, std::size_t neighbour) {
  // The negated comparison makes a NaN height difference count as no gutter.
  if (is_none(section, neighbour) || !(std::fabs(means[lane] - means[neighbour]) > kSameHeight)) {
    return 0;
  }
  // Rows with a NaN width are passed over; if no width is usable, the minimum stays infinite and
  // the option's gutter width applies whole. With that option at 0.3, a narrowest width of 0.4
  // gives min(0.2, 0.3) = 0.2.
  double narrowest = std::numeric_limits<double>::infinity();
  for (const SectionRow& row : rows) {
    const double w = core::WidthProfile::width_at(section.lanes[lane]->width, row.frame->station);
    if (!std::isnan(w)) narrowest = std::fmin(narrowest, w);
  }
  return std::fmax(std::fmin(narrowest / 2, section.options.gutter_width), 0.0);
}

// Per row of rows[from, to), the point at offset offsets[boundary] + shift and the height of
// lane `lane`'s edge on `height_edge`.
std::vector<Point3> edge_line(const SectionLanes& section, std::span<const SectionRow> rows,
                              std::size_t lane, std::size_t boundary, double shift,
                              std::size_t height_edge) {
  std::vector<Point3> out;
  out.reserve(rows.size());
  for (const SectionRow& row : rows) {
    // The shift moves the point sideways only, so both lines of a gutter use the height at the
    // lane's edge. The height is this lane's own, since two lanes can differ at the boundary they
    // share.
    const double h = edge_height(section, lane, height_edge, row.frame->station);
    out.push_back(row_point(row, row.offsets[boundary] + shift, h));
  }
  return out;
}

MeshKind surface_kind(LaneType type) {
  if (type == LaneType::Sidewalk) return MeshKind::Sidewalk;
  if (type == LaneType::Border) return MeshKind::Gutter;
  return MeshKind::Road;
}

struct Run {
  std::size_t first = 0;
  std::size_t last = 0;  // included
  std::uint32_t material = 0;
};

// Runs of rows by material, neighbouring runs sharing their boundary row; a last run of one
// row is dropped. A sidewalk is one run of concrete.
std::vector<Run> surface_runs(const SectionLanes& section, std::span<const SectionRow> rows,
                              LaneType type) {
  std::vector<Run> runs;
  if (rows.empty()) return runs;
  if (type == LaneType::Sidewalk) {
    runs.push_back({0, rows.size() - 1, core::kMaterialSidewalkConcrete});
    return runs;
  }
  std::vector<std::uint32_t> materials;
  materials.reserve(rows.size());
  for (const SectionRow& row : rows) {
    materials.push_back(pavement_material_at(*section.pavement, row.frame->station));
  }
  std::size_t start = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // A run ends on the first row of the next material, so that the two strips meet without a gap:
    // materials 0, 0, 22, 22 give rows 0 to 2 in 0 and rows 2 to 3 in 22.
    if (materials[i] != materials[start]) {
      runs.push_back({start, i, materials[start]});
      start = i;
    }
  }
  // With materials 0, 0, 22 the run 0 to 2 is already closed, and the one row left cannot span a
  // strip.
  if (rows.size() - start >= 2) runs.push_back({start, rows.size() - 1, materials[start]});
  return runs;
}

}  // namespace

std::uint32_t pavement_material(const core::Pavement& pavement) {
  if (const auto* paved = std::get_if<core::PavedSurface>(&pavement)) {
    switch (*paved) {
      case core::PavedSurface::Asphalt: return core::kMaterialRoadAsphalt;
      case core::PavedSurface::Concrete: return core::kMaterialRoadConcrete;
      case core::PavedSurface::Cobblestone: return core::kMaterialRoadCobblestone;
    }
  }
  switch (std::get<core::UnpavedSurface>(pavement)) {
    case core::UnpavedSurface::Gravel: return core::kMaterialRoadGravel;
    case core::UnpavedSurface::Dirt: return core::kMaterialRoadDirt;
    case core::UnpavedSurface::Sand: return core::kMaterialRoadSand;
    case core::UnpavedSurface::Rock: return core::kMaterialTerrainRock;
  }
  return core::kMaterialRoadAsphalt;
}

std::uint32_t pavement_material_at(const core::PavementProfile& pavement, double s) {
  const auto& spans = pavement.spans;
  if (spans.empty()) return core::kMaterialRoadAsphalt;
  std::size_t used = 0;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    // There is no early exit, so the last match in list order wins and the spans need to be sorted
    // by start. With spans at 0 and 50, s = 49.9999999995 already takes the second.
    if (spans[k].first <= s + kSpanSlack) used = k;
  }
  return pavement_material(spans[used].second);
}

void build_lane_surfaces(const SectionLanes& section, std::span<const SectionRow> rows,
                         std::string_view map_name, core::MeshNumbers& numbers,
                         std::vector<core::Mesh>& meshes) {
  const std::size_t n = section.lanes.size();
  std::vector<double> means(n);
  for (std::size_t k = 0; k < n; ++k) means[k] = mean_height(section, k);

  for (std::size_t lane = 0; lane < n; ++lane) {
    const LaneType type = section.lanes[lane]->lane_type;
    if (type == LaneType::None) continue;
    double wl = 0;
    double wr = 0;
    if (road_type(type)) {
      if (lane > 0) wl = gutter_width(section, rows, means, lane, lane - 1);
      if (lane + 1 < n) wr = gutter_width(section, rows, means, lane, lane + 1);
      // Two gutters share the allowance of one. A lane 0.4 wide at its narrowest gets at most 0.2
      // a side, halved to 0.1, which leaves the surface at least half that width.
      if (wl > 0 && wr > 0) {
        wl /= 2;
        wr /= 2;
      }
    }
    if (wl > 0) {
      core::Mesh gutter = numbered_mesh(map_name, MeshKind::Gutter, numbers,
                                        {core::kMaterialRoadAsphalt});
      gutter.add_strip(edge_line(section, rows, lane, lane, 0, lane),
                       edge_line(section, rows, lane, lane, -wl, lane), 0);
      meshes.push_back(std::move(gutter));
    }
    if (wr > 0) {
      core::Mesh gutter = numbered_mesh(map_name, MeshKind::Gutter, numbers,
                                        {core::kMaterialRoadAsphalt});
      // The inner line is the left one here, so it goes first; strips face up when their left line
      // leads.
      gutter.add_strip(edge_line(section, rows, lane, lane + 1, wr, lane + 1),
                       edge_line(section, rows, lane, lane + 1, 0, lane + 1), 0);
      meshes.push_back(std::move(gutter));
    }
    for (const Run& run : surface_runs(section, rows, type)) {
      const auto part = rows.subspan(run.first, run.last - run.first + 1);
      core::Mesh surface = numbered_mesh(map_name, surface_kind(type), numbers, {run.material});
      // These are the shifts and height edges the gutters used, so the surface starts exactly
      // where they end.
      surface.add_strip(edge_line(section, part, lane, lane, -wl, lane),
                        edge_line(section, part, lane, lane + 1, wr, lane + 1), 0);
      meshes.push_back(std::move(surface));
    }
    // Kerb faces toward lower neighbours, each facing its neighbour.
    for (const bool left : {true, false}) {
      if (left ? lane == 0 : lane + 1 >= n) continue;
      const std::size_t neighbour = left ? lane - 1 : lane + 1;
      // The difference is signed, unlike the gutter test: only the higher of two lanes makes a
      // kerb, so a boundary gets at most one.
      if (is_none(section, neighbour) || !(means[lane] - means[neighbour] > kSameHeight)) continue;
      const std::size_t edge = left ? lane : lane + 1;
      std::vector<Point3> top = edge_line(section, rows, lane, edge, 0, edge);
      std::vector<Point3> bottom = edge_line(section, rows, neighbour, edge, 0, edge);
      core::Mesh kerb = numbered_mesh(map_name, MeshKind::Curb, numbers,
                                      {core::kMaterialCurbConcrete});
      // The line order decides which way the vertical face looks: bottom first turns it left, top
      // first turns it right.
      if (left) {
        kerb.add_strip(bottom, top, 0);
      } else {
        kerb.add_strip(top, bottom, 0);
      }
      meshes.push_back(std::move(kerb));
    }
  }
}

}  // namespace korvane::carla
