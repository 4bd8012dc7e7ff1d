/*
 * Paints the boundary lines of one lane section into a single mesh. build_section_markings visits
 * the boundaries, shifts each line sideways and lifts it above the surface. Solid lines go
 * straight to add_band; broken ones are first measured by marking_line, divided by dash_layout and
 * cut with sample_line_frame. A point's direction here is the one its band is widened in, the
 * frame's left, not the direction of travel.
 */
#include "carla/lane_markings.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "carla/numbered_mesh.hpp"
#include "core/geometry/curve.hpp"
#include "core/mesh/materials.hpp"
#include "support/fault.hpp"

namespace korvane::carla {

namespace {

using core::LineStyle;
using core::Point3;

// Stations this close to a dash's ends belong to its end points.
constexpr double kDashSlack = 1e-9;

struct Line {
  bool broken = false;
  double shift = 0;  // from the boundary, along the frame's left
};

// The lines a marking paints, the left one first.
std::vector<Line> lines_of(LineStyle style, double width) {
  switch (style) {
    case LineStyle::Solid: return {{false, 0}};
    case LineStyle::Broken: return {{true, 0}};
    // Double lines sit one width either side of the boundary, so the gap equals the line width: at
    // 0.12 the bands cover 0.06 to 0.18 on each side.
    case LineStyle::SolidSolid: return {{false, width}, {false, -width}};
    case LineStyle::BrokenSolid: return {{true, width}, {false, -width}};
    case LineStyle::SolidBroken: return {{false, width}, {true, -width}};
    case LineStyle::None:
    case LineStyle::Curbstone: return {};
  }
  return {};
}

// Returns the index of the material row in the mesh, adding it on first use. Rows are only
// appended, so indices already given to strips stay valid.
std::uint32_t slot_of(core::Mesh& mesh, std::uint32_t row) {
  const auto found = std::find(mesh.slots.begin(), mesh.slots.end(), row);
  if (found != mesh.slots.end()) return static_cast<std::uint32_t>(found - mesh.slots.begin());
  mesh.slots.push_back(row);
  return static_cast<std::uint32_t>(mesh.slots.size() - 1);
}

// A band marking_width wide along the points, each point widened along its own direction.
void add_band(core::Mesh& mesh, std::span<const LinePoint> points, double width,
              std::uint32_t slot) {
  std::vector<Point3> left;
  std::vector<Point3> right;
  left.reserve(points.size());
  right.reserve(points.size());
  for (const LinePoint& p : points) {
    left.push_back(p.position + (width / 2) * p.direction);
    right.push_back(p.position - (width / 2) * p.direction);
  }
  mesh.add_strip(left, right, slot);
}

}  // namespace

// Stations are running sums of straight distances between points, height included, starting at 0:
// gaps of 3 and 4 give 0, 3, 7.
MarkingLine marking_line(std::vector<LinePoint> points) {
  MarkingLine line;
  line.stations.reserve(points.size());
  double along = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k > 0) along += core::distance(points[k - 1].position, points[k].position);
    line.stations.push_back(along);
  }
  line.points = std::move(points);
  return line;
}

LinePoint sample_line_frame(const MarkingLine& line, double s) {
  const std::size_t m = line.points.size();
  KORVANE_ASSERT(m >= 2 && line.stations.size() == m, "a marking line has two or more points");
  const std::vector<double>& st = line.stations;
  // The last station at or before s (stations never fall).
  std::size_t b = 0;
  if (!std::isnan(s)) {
    const auto after = std::upper_bound(st.begin(), st.end(), s);
    // Capping at m - 2 keeps b + 1 a valid index. With stations 0, 3, 7, s = 5 gives b = 1 and f =
    // 0.5; s = 9 also gives b = 1, and the clamp holds f at 1, the last point.
    if (after != st.begin()) b = std::min(static_cast<std::size_t>(after - st.begin()) - 1, m - 2);
  }
  double f = 0;
  // Coincident points give a segment of no length; f then stays 0 and the division is skipped.
  if (st[b + 1] > st[b]) f = std::clamp((s - st[b]) / (st[b + 1] - st[b]), 0.0, 1.0);
  const LinePoint& p = line.points[b];
  const LinePoint& q = line.points[b + 1];
  const Point3 direction = p.direction + f * (q.direction - p.direction);
  // Blending can cancel opposed directions, so the earlier point's direction stands in when no
  // unit vector results.
  const std::optional<Point3> unit = core::unit(direction);
  return {p.position + f * (q.position - p.position), unit ? *unit : p.direction};
}

std::vector<std::pair<double, double>> dash_layout(double total, double dash_length,
                                                   double dash_gap) {
  std::vector<std::pair<double, double>> dashes;
  const double period = dash_length + dash_gap;
  // The negated comparisons also turn away NaN, which a plain "<= 0" would let through.
  if (!(dash_length > 0) || !(period > 0) || !(total > 0)) return dashes;
  const double k = std::floor(total / period);
  // The first dash starts after half of the gap plus what whole periods leave over. Total 12 with
  // dash 3 and gap 3 gives start 1.5 and dashes 1.5 to 4.5 and 7.5 to 10.5. A total of 2 counts as
  // one period, start is held at 0 and the dash is clipped to 0 to 2.
  double start = std::max(0.0, dash_gap - std::max(k, 1.0) * period + total) / 2;
  // A period too short to move the start on, or asking for more dashes than a curve may have
  // points, ends the line.
  while (start < total - kDashSlack && dashes.size() < core::kMaxCurvePoints) {
    dashes.push_back({start, std::min(start + dash_length, total)});
    const double next = start + period;
    if (!(next > start)) break;
    start = next;
  }
  return dashes;
}

void build_section_markings(const SectionLanes& section, std::span<const SectionRow> rows,
                            std::string_view map_name, core::MeshNumbers& numbers,
                            std::vector<core::Mesh>& meshes) {
  const core::SurfaceOptions& options = section.options;
  // The number is drawn first and the mesh is appended at the end even if no boundary paints a
  // line.
  core::Mesh mesh = numbered_marking(map_name, numbers);
  const std::size_t n = section.lanes.size();
  for (std::size_t e = 0; e <= n; ++e) {
    // n lanes have n + 1 boundaries: each lane gives its left marking, and the last also its
    // right. The section must hold at least one lane, as n - 1 is used as an index.
    const core::BoundaryMarking& marking =
        e < n ? section.lanes[e]->left_marking : section.lanes[n - 1]->right_marking;
    const std::uint32_t row = marking.color == core::LineColor::Yellow
                                  ? core::kMaterialMarkingYellow
                                  : core::kMaterialMarkingWhite;
    const std::uint32_t slot = slot_of(mesh, row);
    for (const Line& line : lines_of(marking.marking, options.marking_width)) {
      std::vector<LinePoint> points;
      points.reserve(rows.size());
      for (const SectionRow& row_at : rows) {
        const double s = row_at.frame->station;
        double h = 0;
        // The higher of the neighbouring lane edges counts, and never less than 0, so the paint is
        // not buried under the raised side. Edges at 0 and 0.15 with a lift of 0.01 give 0.16.
        if (e > 0) h = std::max(h, edge_height(section, e - 1, e, s));
        if (e < n) h = std::max(h, edge_height(section, e, e, s));
        h += options.marking_lift;
        points.push_back({row_point(row_at, row_at.offsets[e] + line.shift, h),
                          row_at.frame->frame.left});
      }
      if (!line.broken) {
        add_band(mesh, points, options.marking_width, slot);
        continue;
      }
      // sample_line_frame asserts two or more points, so a shorter line has to be left out here.
      if (points.size() < 2) continue;
      const MarkingLine along = marking_line(std::move(points));
      const auto dashes =
          dash_layout(along.stations.back(), options.dash_length, options.dash_gap);
      for (const auto& [start, end] : dashes) {
        std::vector<LinePoint> dash{sample_line_frame(along, start)};
        // Stations never fall: the points inside the dash follow one another.
        const auto& st = along.stations;
        // Points inside the dash are kept so that it follows the curve; the slack leaves out those
        // that would repeat a cut end.
        for (auto it = std::upper_bound(st.begin(), st.end(), start + kDashSlack);
             it != st.end() && *it < end - kDashSlack; ++it) {
          dash.push_back(along.points[static_cast<std::size_t>(it - st.begin())]);
        }
        dash.push_back(sample_line_frame(along, end));
        add_band(mesh, dash, options.marking_width, slot);
      }
    }
  }
  meshes.push_back(std::move(mesh));
}

}  // namespace korvane::carla
