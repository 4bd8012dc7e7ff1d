/*
 * Traces the outer edges of a lane section's surface for the terrain and builds kerb faces inside
 * junctions. rows_off_structures first cuts the rows into runs that avoid bridges and tunnels. For
 * each run, build_surface_outlines picks the outermost real lanes, decides which sides border open
 * ground, and collects a left and a right line of points that become one outline.
 */
#include "carla/terrain/surface_outlines.hpp"

#include <cmath>
#include <optional>

#include "carla/numbered_mesh.hpp"
#include "core/mesh/materials.hpp"
#include "core/structure/linked_road.hpp"

namespace korvane::carla {

namespace {

using core::Point3;

// Stations within this of a span's ends are at them.
constexpr double kAtSpan = 1e-6;

// Only `from` is compared: the road surface stops at the row where a span begins, while a row at
// its far end may start the next run.
bool at_a_span_start(const core::Road& road, double s) {
  for (const core::StructureSpan& span : road.structure.spans) {
    if (std::fabs(s - span.from) < kAtSpan) return true;
  }
  return false;
}

// Lane k lies between boundaries k and k + 1, so edge equals lane on the left and lane + 1 on the
// right.
struct Side {
  std::size_t edge = 0;  // boundary index
  std::size_t lane = 0;  // the outermost lane that is not "none"
  bool left = true;
  double height = 0;     // the lane's mean height
  bool outer = true;
};

double outer_edge_height(const SectionLanes& section, const Side& side, double s) {
  return edge_height(section, side.lane, side.edge, s);
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> rows_off_structures(
    const core::Road& road, std::span<const SectionRow> rows) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  if (road.structure.spans.empty()) {
    if (rows.size() >= 2) runs.push_back({0, rows.size() - 1});
    return runs;
  }
  // The first row of the open run; none open while it equals rows.size().
  const std::size_t none = rows.size();
  std::size_t open = none;
  // A run of a single row is dropped, but the open mark is cleared either way. With rows at 0, 10,
  // 20, 30 and 40 and a span from 10 to 30, the runs are {0, 1} and {3, 4}.
  const auto close = [&](std::size_t last) {
    if (open != none && last > open) runs.push_back({open, last});
    open = none;
  };
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const double s = rows[k].frame->station;
    if (strictly_inside_a_span(road, s)) {
      if (open != none) close(k - 1);
    } else if (at_a_span_start(road, s)) {
      // With no run open, the row opens and closes at once and so yields nothing, as between two
      // adjoining spans.
      if (open == none) open = k;
      close(k);
    } else if (open == none) {
      open = k;
    }
  }
  if (open != none) close(rows.size() - 1);
  return runs;
}

void build_surface_outlines(const core::Map& map, const core::Road& road,
                            const SectionLanes& section, std::span<const SectionRow> rows,
                            const JunctionCentres& centres, double verge,
                            std::string_view map_name, core::MeshNumbers& numbers,
                            std::vector<core::Mesh>& meshes,
                            std::vector<SurfaceOutline>& outlines) {
  if (core::linked_road_on_structure(map, road.id)) return;
  const auto& lanes = section.lanes;
  std::optional<std::size_t> first;
  std::optional<std::size_t> last;
  // Only "none" lanes at the outside are trimmed; one between two real lanes stays within the
  // outline.
  for (std::size_t k = 0; k < lanes.size(); ++k) {
    if (lanes[k]->lane_type == core::LaneType::None) continue;
    if (!first) first = k;
    last = k;
  }
  for (const auto& [from, to] : rows_off_structures(road, rows)) {
    if (!first) continue;
    const auto run = rows.subspan(from, to - from + 1);
    Side left{*first, *first, true, mean_height(section, *first), true};
    Side right{*last + 1, *last, false, mean_height(section, *last), true};
    if (road.junction) {
      if (const auto centre = centres.find(*road.junction); centre != centres.end()) {
        // The middle row stands for the whole run, so a side cannot change between outer and inner
        // along it.
        const SectionRow& middle = run[run.size() / 2];
        const Point3 l = row_point(middle, middle.offsets[left.edge], left.height);
        const Point3 r = row_point(middle, middle.offsets[right.edge], right.height);
        const double dl = std::hypot(l.x - centre->second.x, l.y - centre->second.y);
        const double dr = std::hypot(r.x - centre->second.x, r.y - centre->second.y);
        // Exactly one side ends up outer, the left one on a tie. Without a junction or a known
        // centre both sides stay outer.
        left.outer = dl >= dr;
        right.outer = !left.outer;
      }
    }
    SurfaceSide sides[2];
    for (const Side* side : {&left, &right}) {
      SurfaceSide& out = sides[side->left ? 0 : 1];
      const double out_by = side->left ? verge : -verge;
      std::vector<Point3> top;
      std::vector<Point3> bottom;
      // The mean height decides whether there is a kerb at all; its top line then follows the
      // lane's height at each station.
      const bool kerb = !side->outer && side->height > 0;
      for (const SectionRow& row : run) {
        const double t = row.offsets[side->edge];
        const double s = row.frame->station;
        const double h = side->outer ? outer_edge_height(section, *side, s) : 0.0;
        out.points.push_back(row_point(row, t, h));
        // The verge points are either missing altogether or match the ring points one to one.
        if (side->outer && verge > 0) out.values.push_back(row_point(row, t + out_by, 0));
        if (kerb) {
          top.push_back(row_point(row, t, outer_edge_height(section, *side, s)));
          bottom.push_back(row_point(row, t, 0));
        }
      }
      if (kerb) {
        core::Mesh face = numbered_mesh(map_name, core::MeshKind::Curb, numbers,
                                        {core::kMaterialCurbConcrete});
        // Swapping the lines by side keeps the kerb face looking away from the road on both sides.
        if (side->left) {
          face.add_strip(bottom, top, 0);
        } else {
          face.add_strip(top, bottom, 0);
        }
        meshes.push_back(std::move(face));
      }
    }
    // Both sides are moved out here, so this must come after the loop has filled them.
    push_surface_outline(outlines, std::move(sides[0]), std::move(sides[1]));
  }
}

}  // namespace korvane::carla
