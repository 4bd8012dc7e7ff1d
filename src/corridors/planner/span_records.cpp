/*
 * Converts between centre-line stations and metres along the piece roads of a carriageway. A
 * carriageway that does not run along the centre line counts its stations from the far end, so
 * both functions mirror a station x to length − x: span_records on the way in and again when it
 * stores the overlap, road_span before it measures from the piece's start.
 */
#include "corridors/planner/span_records.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::environment {

namespace {

constexpr double kShortestSpan = 10.0;
constexpr double kShortestPiece = 1e-9;

}  // namespace

std::vector<SpanRecord> span_records(const PlanContext& ctx, double from, double to) {
  std::vector<SpanRecord> out;
  const double length = ctx.length;
  for (std::size_t index = 0; index < ctx.carriageways.size(); ++index) {
    const Carriageway& c = ctx.carriageways[index];
    if (c.cd) continue;
    // On a 1000 m corridor, the stretch 200 to 300 is 700 to 800 in the stations of a reversed
    // carriageway.
    const double low = c.along ? from : length - to;
    const double high = c.along ? to : length - from;
    // The search needs the pieces in station order; a piece that ends exactly at low shares no
    // length with the stretch and is passed over.
    auto piece = std::partition_point(c.pieces.begin(), c.pieces.end(),
                                      [low](const CarriagewayPiece& p) { return p.end <= low; });
    for (; piece != c.pieces.end() && piece->start < high; ++piece) {
      const double a = std::fmax(piece->start, low);
      const double b = std::fmin(piece->end, high);
      if (!(b - a >= kShortestSpan)) continue;
      SpanRecord r;
      r.road = piece->name;
      r.carriageway = index;
      // Mirroring swaps the ends, so b gives the lower station and from ≤ to holds either way.
      r.from = c.along ? a : length - b;
      r.to = c.along ? b : length - a;
      r.piece_start = piece->start;
      // The floor on the divisor keeps a piece of no length from dividing by zero.
      r.scale = piece->length / std::fmax(piece->end - piece->start, kShortestPiece);
      r.length = length;
      r.along = c.along;
      out.push_back(std::move(r));
    }
  }
  return out;
}

PlanSpan road_span(const SpanRecord& record, double from, double to) {
  const auto along_road = [&record](double x) {
    const double own = record.along ? x : record.length - x;
    return record.scale * (own - record.piece_start);
  };
  // On a reversed carriageway a larger station maps to a smaller distance, hence the min and max
  // below.
  const double a = along_road(from);
  const double b = along_road(to);
  return PlanSpan{record.road, std::fmin(a, b), std::fmax(a, b)};
}

}  // namespace korvane::environment
