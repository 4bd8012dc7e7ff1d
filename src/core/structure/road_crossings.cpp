/*
 * Finds where two roads outside junctions meet in plan, with the station and height on both. Each
 * road is prepared once, with centre samples, an outline just inside its edges, bounds and the
 * junctions it enters. Pairs with overlapping bounds then go through up to three tests, each tried
 * only if the one before gave nothing: centre lines crossing, outlines crossing, and one outline
 * holding points of the other. Roads linked to each other or entering a common junction get the
 * first test only.
 */
#include "core/structure/road_crossings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <variant>

#include "core/geometry/frames.hpp"
#include "core/geometry/rings.hpp"
#include "core/map/queries.hpp"
#include "core/map/road_frame.hpp"
#include "core/structure/centre_projection.hpp"
#include "core/structure/segment_index.hpp"
#include "core/structure/span_frames.hpp"

namespace korvane::core {

namespace {

// Compared with the cross product of two segment vectors, not with an angle, so segments of almost
// no length are turned away as well.
constexpr double kParallel = 1e-12;

// Chains shorter than this are searched pair by pair: an index would cost more than it saves.
constexpr std::size_t kIndexedSegments = 64;

// What the tests need of one road. The outline runs forward along the left points and back along
// the right ones, and plan_ring holds the same points in the same order without station and
// height. The road pointer refers into the map, which must stay unchanged while this is in use.
// The indexes are mutable because they are filled in during searches that see the road as const.
struct Prepared {
  const Road* road = nullptr;
  std::size_t position = 0;  // in the road arena
  std::optional<RoadFrameLocator> frames;
  std::vector<StationPoint> centre;
  SegmentBox centre_bounds;
  std::vector<StationPoint> outline;
  std::vector<PlanPoint> plan_ring;
  SegmentBox bounds;
  std::vector<std::size_t> junctions;  // positions of the junctions listing it as incoming, sorted
  // Made when another road is first searched against this one's segments.
  mutable std::optional<SegmentIndex> centre_index;
  mutable std::optional<SegmentIndex> outline_index;
};

// A key that orders doubles totally: -NaN < -inf < … < -0 < 0 < … < inf < NaN.
std::int64_t total_key(double value) {
  std::int64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Among negative doubles the bit pattern grows with the magnitude, so flipping all bits but the
  // sign puts -2 before -1. Sorting with plain < would break the ordering std::stable_sort
  // requires once a NaN turned up.
  return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

// Calls test(a0, a1, b0, b1) for every segment of `a` (in order) and every segment of `b`
// (in order) whose boxes overlap: segment k joins point k to point k + 1, the last wrapping
// round to the first in a ring. Long chains of `b` are searched through its index.
template <class Test>
void overlapping_segments(std::span<const StationPoint> a, std::size_t a_count,
                          const SegmentBox& b_bounds, std::span<const StationPoint> b,
                          std::size_t b_count, std::optional<SegmentIndex>& b_index, Test&& test) {
  // The number of pairs decides, with the limit at 64 × 64 = 4096: chains of 10 and 500 segments
  // make 5000 pairs and use the index, while 60 and 60 make 3600 and do not.
  const bool indexed = a_count * b_count > kIndexedSegments * kIndexedSegments;
  // The index is kept by the caller for later searches, so it must belong to this same chain and
  // count.
  if (indexed && !b_index) b_index.emplace(b, b_count);
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < a_count; ++i) {
    const StationPoint& a0 = a[i];
    // The wrap matters only for rings, where a_count equals the number of points. An open line
    // passes one less and never reaches it.
    const StationPoint& a1 = a[(i + 1) % a.size()];
    const SegmentBox box = segment_box(a0, a1);
    if (!box.overlaps(b_bounds)) continue;
    auto one = [&](std::size_t j) {
      const StationPoint& b0 = b[j];
      const StationPoint& b1 = b[(j + 1) % b.size()];
      if (box.overlaps(segment_box(b0, b1))) test(a0, a1, b0, b1);
    };
    if (indexed) {
      b_index->candidates(box, candidates);
      for (const std::size_t j : candidates) one(j);
    } else {
      for (std::size_t j = 0; j < b_count; ++j) one(j);
    }
  }
}

// The left and right points of the road's cross-section at s, just inside its outer edges.
std::optional<std::pair<StationPoint, StationPoint>> section_points(const Map& map,
                                                                    const Road& road,
                                                                    const RoadFrameLocator& frames,
                                                                    double s) {
  auto frame = frames.frame_at(s);
  if (!frame) return std::nullopt;
  const auto edges = road_edge_offsets_at(map, road.id, s);
  if (!edges) return std::nullopt;
  // A quarter of the width, at most 0.25 and never negative: edges at 4 and -4 give points at 3.75
  // and -3.75, and a road 0.4 wide is drawn in by 0.1 on each side. Roads that merely touch along
  // their edges thus do not count as meeting.
  const double inset = std::max(std::min((edges->left - edges->right) / 4, 0.25), 0.0);
  const Point3 l = frame->origin + frame->left * (edges->left - inset);
  const Point3 r = frame->origin + frame->left * (edges->right + inset);
  return std::pair{StationPoint{s, l.x, l.y, l.z}, StationPoint{s, r.x, r.y, r.z}};
}

// Merges stations from the centre samples, the road samples and the section starts, then sorts and
// thins them and turns each into a left and a right point. A station without a usable
// cross-section is left out of the outline.
Prepared prepare(const Map& map, const Road& road, std::size_t position) {
  Prepared p;
  p.road = &road;
  p.position = position;
  p.frames.emplace(road, map.metadata.sampling.max_segment_length);
  p.centre = road_centre_samples(map, road.id);
  for (const StationPoint& c : p.centre) p.centre_bounds.add(c.x, c.y);
  std::vector<double> stations;
  for (const StationPoint& c : p.centre) stations.push_back(c.station);
  if (auto samples = road_samples(map, road.id)) {
    for (const CurveSample& sample : *samples) stations.push_back(sample.station);
  }
  const double last = p.centre.empty() ? 0.0 : p.centre.back().station;
  for (const CrossSection& section : road.sections) {
    // A station just before a section start, such as 49.999999 for one at 50, holds the width from
    // before the change, so the outline steps there instead of slanting from an earlier sample.
    // The gap is far wider than the thinning distance below, so the station survives it.
    const double s = section.station - 1e-6;
    if (s > 0 && s < last) stations.push_back(s);
  }
  std::stable_sort(stations.begin(), stations.end(),
                   [](double a, double b) { return total_key(a) < total_key(b); });
  std::vector<StationPoint> lefts;
  std::vector<StationPoint> rights;
  std::optional<double> kept;
  for (const double s : stations) {
    if (kept && std::fabs(s - *kept) <= kPointEpsilon) continue;
    kept = s;
    if (auto points = section_points(map, road, *p.frames, s)) {
      lefts.push_back(points->first);
      rights.push_back(points->second);
    }
  }
  p.outline = std::move(lefts);
  // Three stations give L0, L1, L2, R2, R1, R0. The ring's two end caps are L2 to R2 and, by
  // wrapping round, R0 to L0.
  p.outline.insert(p.outline.end(), rights.rbegin(), rights.rend());
  p.plan_ring.reserve(p.outline.size());
  for (const StationPoint& q : p.outline) {
    p.plan_ring.push_back({q.x, q.y});
    p.bounds.add(q.x, q.y);
  }
  return p;
}

// Where segments (a0, a1) and (b0, b1) cross in plan, as the fractions along each; parallel
// segments and crossings outside [0, 1) on either give none.
std::optional<std::pair<double, double>> segment_crossing(const StationPoint& a0,
                                                          const StationPoint& a1,
                                                          const StationPoint& b0,
                                                          const StationPoint& b1) {
  const double ax = a1.x - a0.x, ay = a1.y - a0.y;
  const double bx = b1.x - b0.x, by = b1.y - b0.y;
  const double wx = b0.x - a0.x, wy = b0.y - a0.y;
  const double c = ax * by - ay * bx;
  // Written as a negated comparison so that a NaN also ends here; the range check below does the
  // same.
  if (!(std::fabs(c) >= kParallel)) return std::nullopt;
  // For a from (0, 0) to (4, 0) and b from (1, -1) to (1, 3), c is 16 and both t and u are 4 / 16
  // = 0.25, which is the point (1, 0).
  const double t = (wx * by - wy * bx) / c;
  const double u = (wx * ay - wy * ax) / c;
  // Leaving out 1 gives a crossing at a shared vertex to the segment that starts there, so it is
  // not counted twice.
  if (!(t >= 0 && t < 1 && u >= 0 && u < 1)) return std::nullopt;
  return std::pair{t, u};
}

double lerp(double a, double b, double t) { return a + t * (b - a); }

// One meeting point: sa and za are station and height on the first road of the pair, sb and zb on
// the second.
struct Record {
  double sa, sb, za, zb;
};

// Averages stations and heights separately. There must be at least one record, as the sums are
// divided by their number; both callers see to that.
RoadCrossing mean_crossing(const Prepared& a, const Prepared& b, std::span<const Record> records) {
  double sa = 0, sb = 0, za = 0, zb = 0;
  for (const Record& r : records) {
    sa += r.sa;
    sb += r.sb;
    za += r.za;
    zb += r.zb;
  }
  const double n = static_cast<double>(records.size());
  return RoadCrossing{a.road->id, b.road->id, sa / n, za / n, sb / n, zb / n};
}

bool centre_crossings(const Prepared& a, const Prepared& b, std::vector<RoadCrossing>& out) {
  if (a.centre.size() < 2 || b.centre.size() < 2) return false;
  const double last_a = a.centre.back().station;
  const double last_b = b.centre.back().station;
  bool found = false;
  overlapping_segments(
      a.centre, a.centre.size() - 1, b.centre_bounds, b.centre, b.centre.size() - 1,
      b.centre_index,
      [&](const StationPoint& a0, const StationPoint& a1, const StationPoint& b0,
          const StationPoint& b1) {
        const auto hit = segment_crossing(a0, a1, b0, b1);
        if (!hit) return;
        const double sa = lerp(a0.station, a1.station, hit->first);
        const double sb = lerp(b0.station, b1.station, hit->second);
        // Drops crossings within 1 of either road's end: on a road 100 long only stations 1 to 99
        // count. If all hits are dropped the function returns false and the pair goes on to the
        // outline tests.
        if (!(sa >= 1 && sa <= last_a - 1 && sb >= 1 && sb <= last_b - 1)) return;
        out.push_back(RoadCrossing{a.road->id, b.road->id, sa, lerp(a0.z, a1.z, hit->first), sb,
                                   lerp(b0.z, b1.z, hit->second)});
        found = true;
      });
  return found;
}

bool end_on(const std::optional<LinkTarget>& link, const RoadId& other) {
  if (!link) return false;
  const auto* end = std::get_if<RoadEndpoint>(&*link);
  return end && end->road == other;
}

// Roads joined at their ends or at a junction can overlap in outline simply because they meet
// there, so such an overlap is no sign of a crossing.
bool excluded(const Prepared& a, const Prepared& b) {
  const Road& ra = *a.road;
  const Road& rb = *b.road;
  if (end_on(ra.link.predecessor, rb.id) || end_on(ra.link.successor, rb.id) ||
      end_on(rb.link.predecessor, ra.id) || end_on(rb.link.successor, ra.id)) {
    return true;
  }
  // Some junction lists both among its incoming roads.
  std::size_t i = 0, j = 0;
  // Walks both lists in step, which works only because they are sorted; find_road_crossings fills
  // them in ascending junction order.
  while (i < a.junctions.size() && j < b.junctions.size()) {
    if (a.junctions[i] == b.junctions[j]) return true;
    if (a.junctions[i] < b.junctions[j]) {
      ++i;
    } else {
      ++j;
    }
  }
  return false;
}

// An end of one road reaching into the side of another typically gives two records, one for each
// of its side edges. Both points of an end cap share a station, so a hit on a cap gets that
// station exactly.
std::vector<Record> outline_records(const Prepared& a, const Prepared& b) {
  std::vector<Record> records;
  overlapping_segments(
      a.outline, a.outline.size(), b.bounds, b.outline, b.outline.size(), b.outline_index,
      [&](const StationPoint& a0, const StationPoint& a1, const StationPoint& b0,
          const StationPoint& b1) {
        const auto hit = segment_crossing(a0, a1, b0, b1);
        if (!hit) return;
        records.push_back(Record{lerp(a0.station, a1.station, hit->first),
                                 lerp(b0.station, b1.station, hit->second),
                                 lerp(a0.z, a1.z, hit->first), lerp(b0.z, b1.z, hit->second)});
      });
  return records;
}

// Whether A's cross-section at s lies partly within B's plan ring.
bool section_meets(const Map& map, const Prepared& a, const Prepared& b, double s) {
  const auto points = section_points(map, *a.road, *a.frames, s);
  if (!points) return false;
  const PlanPoint l{points->first.x, points->first.y};
  const PlanPoint r{points->second.x, points->second.y};
  if (point_in_ring(l, b.plan_ring) || point_in_ring(r, b.plan_ring)) return true;
  const std::size_t n = b.plan_ring.size();
  // Both ends can lie outside while the section runs right across a narrow road, so the ring's
  // edges are tested too.
  for (std::size_t k = 0; k < n; ++k) {
    if (segments_cross(l, r, b.plan_ring[k], b.plan_ring[(k + 1) % n])) return true;
  }
  return false;
}

// Splits the records into runs along the first road and reports each run as one crossing. With
// records at 10, 12, 40 and 42, where the sections at 11 and 41 meet the second road and the one
// at 26 does not, the result is crossings at 11 and 41.
void group_runs(const Map& map, const Prepared& a, const Prepared& b, std::vector<Record> records,
                std::vector<RoadCrossing>& out) {
  std::stable_sort(records.begin(), records.end(), [](const Record& x, const Record& y) {
    return total_key(x.sa) < total_key(y.sa);
  });
  std::size_t start = 0;
  // The extra step at k = records.size() never joins, which closes the last run.
  for (std::size_t k = 1; k <= records.size(); ++k) {
    bool joins = false;
    if (k < records.size()) {
      const double previous = records[k - 1].sa;
      const double current = records[k].sa;
      joins = std::fabs(current - previous) <= kPointEpsilon ||
              section_meets(map, a, b, (previous + current) / 2);
    }
    if (joins) continue;
    out.push_back(mean_crossing(a, b, std::span(records).subspan(start, k - start)));
    start = k;
  }
}

// Reached only when the outlines do not cross, so the roads are either apart or one lies within
// the other; both directions are tried. Testing edge midpoints as well as corners gives the mean
// more points along the inner road.
std::vector<Record> containment_records(const Prepared& a, const Prepared& b) {
  std::vector<Record> records;
  for (const bool a_inner : {true, false}) {
    const Prepared& inner = a_inner ? a : b;
    const Prepared& outer = a_inner ? b : a;
    if (outer.centre.size() < 2 || inner.outline.empty()) continue;
    std::vector<StationPoint> points = inner.outline;
    const std::size_t n = inner.outline.size();
    for (std::size_t k = 0; k < n; ++k) {
      const StationPoint& p = inner.outline[k];
      const StationPoint& q = inner.outline[(k + 1) % n];
      points.push_back(StationPoint{(p.station + q.station) / 2, (p.x + q.x) / 2,
                                    (p.y + q.y) / 2, (p.z + q.z) / 2});
    }
    std::vector<PlanPoint> plan;
    plan.reserve(points.size());
    for (const StationPoint& p : points) plan.push_back({p.x, p.y});
    const std::vector<bool> in = points_in_ring(plan, outer.plan_ring);
    const CentreProjector centre(outer.centre);
    for (std::size_t k = 0; k < points.size(); ++k) {
      if (!in[k]) continue;
      const StationPoint& p = points[k];
      const auto [s, z] = centre.project(p.x, p.y).value();
      // Records keep the pair's order whichever road is inside, so the two halves swap when b is
      // the inner one.
      records.push_back(a_inner ? Record{p.station, s, p.z, z} : Record{s, p.station, z, p.z});
    }
  }
  return records;
}

}  // namespace

// Gives an empty list for an unknown road or a line that cannot be sampled; centre_crossings then
// finds nothing for that road.
std::vector<StationPoint> road_centre_samples(const Map& map, const RoadId& road) {
  const Road* found = map.roads.get(road);
  if (!found) return {};
  auto samples = Curve::sample(found->reference_line, map.metadata.sampling.max_segment_length);
  if (!samples) return {};
  std::vector<StationPoint> out;
  out.reserve(samples->size());
  for (const CurveSample& s : *samples) out.push_back({s.station, s.point.x, s.point.y, s.point.z});
  return out;
}

std::vector<RoadCrossing> find_road_crossings(const Map& map) {
  std::vector<Prepared> roads;
  for (std::size_t i = 0; i < map.roads.size(); ++i) {
    const Road& road = map.roads[i];
    if (road.junction) continue;
    roads.push_back(prepare(map, road, i));
  }
  std::unordered_map<RoadId, std::size_t> by_id;
  for (std::size_t k = 0; k < roads.size(); ++k) by_id.emplace(roads[k].road->id, k);
  for (std::size_t j = 0; j < map.junctions.size(); ++j) {
    for (const RoadId& incoming : map.junctions[j].incoming_roads) {
      const auto found = by_id.find(incoming);
      if (found == by_id.end()) continue;
      auto& list = roads[found->second].junctions;
      // Junctions are visited in ascending order, so checking the last entry is enough to keep
      // each list sorted and free of repeats.
      if (list.empty() || list.back() != j) list.push_back(j);
    }
  }

  // Pairs are screened by their outlines' bounds, swept in order of least x.
  std::vector<std::size_t> by_min_x(roads.size());
  for (std::size_t k = 0; k < roads.size(); ++k) by_min_x[k] = k;
  std::stable_sort(by_min_x.begin(), by_min_x.end(), [&](std::size_t x, std::size_t y) {
    return total_key(roads[x].bounds.min_x) < total_key(roads[y].bounds.min_x);
  });
  std::vector<std::vector<std::size_t>> partners(roads.size());
  for (std::size_t i = 0; i < by_min_x.size(); ++i) {
    const Prepared& p = roads[by_min_x[i]];
    for (std::size_t j = i + 1; j < by_min_x.size(); ++j) {
      const Prepared& q = roads[by_min_x[j]];
      // Later roads start at least as far along x, so none of them can reach p either: if p ends
      // at 10 and q starts at 12, the search for p is over.
      if (q.bounds.min_x > p.bounds.max_x) break;
      if (!p.bounds.overlaps(q.bounds)) continue;
      // Files the pair once, under the road that comes first in the arena, whichever the sweep met
      // first.
      const std::size_t first = std::min(by_min_x[i], by_min_x[j]);
      partners[first].push_back(std::max(by_min_x[i], by_min_x[j]));
    }
  }

  std::vector<RoadCrossing> out;
  for (std::size_t ai = 0; ai < roads.size(); ++ai) {
    // Puts partners back in arena order, so the order of the results does not depend on where the
    // roads lie.
    std::sort(partners[ai].begin(), partners[ai].end());
    for (const std::size_t bi : partners[ai]) {
      const Prepared& a = roads[ai];
      const Prepared& b = roads[bi];
      // This comes before the exclusion, so linked roads whose centre lines cross away from their
      // ends are still reported.
      if (centre_crossings(a, b, out)) continue;
      if (excluded(a, b)) continue;
      std::vector<Record> records = outline_records(a, b);
      if (!records.empty()) {
        group_runs(map, a, b, std::move(records), out);
        continue;
      }
      std::vector<Record> inside = containment_records(a, b);
      // All contained points merge into a single crossing, with no splitting into runs.
      if (!inside.empty()) out.push_back(mean_crossing(a, b, inside));
    }
  }
  return out;
}

}  // namespace korvane::core
