// The painted lines of a lane section: one Marking mesh per section holding every boundary's
// lines, solid ones as one strip, broken ones as dashes laid out symmetrically along the line,
// double ones as two lines a marking width either side of the boundary, white or yellow.
//
//   build_section_markings(*section, rows, "Town", numbers, meshes);   // Town_Road_Marking_0
//
// Boundary e is painted by lane e's left marking, the last boundary by the last lane's right
// marking; the lines float marking_lift above the higher of the two lanes' edges there (never
// below the frame). The mesh's number is drawn even when the section paints nothing.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "carla/section_lanes.hpp"
#include "carla/section_rows.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"

namespace korvane::carla {

// A point of a marking line with the direction across it (the row frame's left).
struct LinePoint {
  core::Point3 position;
  core::Point3 direction;

  friend bool operator==(const LinePoint&, const LinePoint&) = default;
};

// A marking line: one point per row, and its stations (cumulative 3-D lengths from 0).
struct MarkingLine {
  std::vector<LinePoint> points;
  std::vector<double> stations;
};

MarkingLine marking_line(std::vector<LinePoint> points);

// The position and direction at station s of a line of two or more points: interpolated on the
// segment holding s (the first before the first station, the last at or past the last; on a
// segment of no length, its first point), the direction made unit again when it has a length
// of at least 1e-12.
LinePoint sample_line_frame(const MarkingLine& line, double s);

// Where the dashes of a broken line of that length lie: dashes of dash_length every dash_length
// + dash_gap, the first starting at max(0, dash_gap − max(k, 1) · period + total) / 2 (k the
// whole periods in the line), the last cut short by the line's end. None without a positive
// dash length and period, or on a line of no length.
std::vector<std::pair<double, double>> dash_layout(double total, double dash_length,
                                                   double dash_gap);

void build_section_markings(const SectionLanes& section, std::span<const SectionRow> rows,
                            std::string_view map_name, core::MeshNumbers& numbers,
                            std::vector<core::Mesh>& meshes);

}  // namespace korvane::carla
