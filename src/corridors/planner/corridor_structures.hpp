// The viaducts over a corridor's elevated stretches and the cut-and-cover tunnels round its
// sunken ones.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "corridors/plan/plan_context.hpp"
#include "corridors/plan/plan_structure.hpp"

namespace korvane::environment {

// How far inside a stretch its structure starts: where the eased lift reaches 4.5 m for a
// viaduct, 0.35·depth / (0.8·grade) for a tunnel; grade is max(max_grade, 0.02).
double viaduct_trim(double height, double max_grade);
double tunnel_trim(double depth, double max_grade);

// One piece's share of a structure stretch: centre-line stations from ≤ to, with what
// places them on the piece road.
struct SpanRecord {
  std::string road;          // the piece's name
  std::size_t carriageway = 0;
  double from = 0;
  double to = 0;
  double piece_start = 0;    // in the carriageway's own stations
  double scale = 1;          // plan metres of the piece road per metre of carriageway
  double length = 0;         // L
  bool along = true;

  friend bool operator==(const SpanRecord&, const SpanRecord&) = default;
};

// The records of a trimmed stretch (centre-line stations) on every piece of every carriageway
// but collector-distributor roads, an overlap under 10 m dropped.
std::vector<SpanRecord> span_records(const PlanContext& ctx, double from, double to);

// The part from..to (centre-line stations) of the record's piece as a span along its road.
PlanSpan road_span(const SpanRecord& record, double from, double to);

// Every elevated stretch, then every sunken one, in the order given.
void lay_corridor_structures(PlanContext& ctx);

}  // namespace korvane::environment
