// Where a corridor's structure stretch lies on the piece roads of its carriageways.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "corridors/plan/plan_context.hpp"
#include "corridors/plan/plan_structure.hpp"

namespace korvane::environment {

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

}  // namespace korvane::environment
