/*
 * Decides which candidate stretches belong on one deck, then how far each member can grow to match
 * the others. deck_groups tests pairs on different roads of one corridor and joins those running
 * side by side, so two candidates may share a group through a third. member_spans takes one such
 * group and widens each member along its own line towards the ends of its fellows. Both need each
 * line's points and samples to match position by position, with samples in rising order of
 * station.
 */
#include "environment/motorway/shared_decks.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "environment/motorway/nearest_point.hpp"
#include "environment/motorway/plan_direction.hpp"
#include "support/disjoint_sets.hpp"

namespace korvane::environment {

namespace {

constexpr double kInside = 1e-6;        // m: a sample this near a range's end is not inside
constexpr double kLeastLateral = 0.5;   // m between carriageways that may share a deck
constexpr double kMostLateral = 30.0;
constexpr double kParallel = 0.94;      // |cos| of the angle between their lines
constexpr double kMemberReach = 30.0;   // m from another member's end to this member's line
constexpr double kDeckClearance = 2.5;  // m a shared deck keeps over the ground

// The nearest-point index of each line, made when first asked for.
class LineIndexes {
 public:
  explicit LineIndexes(std::span<const DeckLine> lines) : lines_(lines), built_(lines.size()) {}

  // `built_` has its full size from the start and is never resized, so a returned reference stays
  // good while other lines are indexed.
  const NearestPointIndex& of(std::size_t line) {
    if (!built_[line]) built_[line].emplace(lines_[line].points);
    return *built_[line];
  }

 private:
  std::span<const DeckLine> lines_;
  std::vector<std::optional<NearestPointIndex>> built_;
};

// A binary search, which needs the samples sorted by station. A sample exactly at `station` is
// included here and skipped by first_after.
std::size_t first_at_or_after(std::span<const ClassifiedSample> samples, double station) {
  return static_cast<std::size_t>(
      std::partition_point(samples.begin(), samples.end(),
                           [&](const ClassifiedSample& s) { return s.station < station; }) -
      samples.begin());
}

std::size_t first_after(std::span<const ClassifiedSample> samples, double station) {
  return static_cast<std::size_t>(
      std::partition_point(samples.begin(), samples.end(),
                           [&](const ClassifiedSample& s) { return s.station <= station; }) -
      samples.begin());
}

// The sample nearest in station, the first of equals; the samples must not be empty.
std::size_t nearest_in_station(std::span<const ClassifiedSample> samples, double station) {
  const std::size_t after = first_at_or_after(samples, station);
  if (after == 0) return 0;
  if (after == samples.size()) return after - 1;
  const double back = station - samples[after - 1].station;
  const double ahead = samples[after].station - station;
  // A tie takes the earlier sample: between stations 10 and 20, a query at 15 gives 10.
  return back <= ahead ? after - 1 : after;
}

bool strictly_inside(double station, Stretch range) {
  return station > range.from + kInside && station < range.to - kInside;
}

// Whether some sample of j inside its range lies beside i's line within i's range.
bool side_by_side(const DeckCandidate& i, const DeckLine& line_i, const NearestPointIndex& index_i,
                  const DeckCandidate& j, const DeckLine& line_j) {
  if (line_i.points.empty()) return false;
  const std::size_t last = line_i.points.size() - 1;
  for (std::size_t k = first_at_or_after(line_j.samples, j.range.from + kInside);
       k < line_j.samples.size() && line_j.samples[k].station < j.range.to - kInside; ++k) {
    // The search for the first sample admits one exactly on the margin, which this strict test
    // drops.
    if (!strictly_inside(line_j.samples[k].station, j.range)) continue;
    const core::Point3& p = line_j.points[k];
    const std::size_t m = index_i.nearest(p.x, p.y);
    if (!strictly_inside(line_i.samples[m].station, i.range)) continue;
    const core::Point3& q = line_i.points[m];
    const PlanDirection u = plan_direction_at(line_i.points, m);
    // The longer of the two gaps beside point m; at an end of the line the missing gap counts as
    // zero.
    const double spacing = std::max(core::plan_distance(q, line_i.points[m == 0 ? 0 : m - 1]),
                                    core::plan_distance(q, line_i.points[std::min(m + 1, last)]));
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    // The cross and dot products with the direction u split the offset into parts across and along
    // the line. For u = (1, 0) and an offset of (2, 12), lateral is 12 and along is 2; with points
    // 5 m apart the limit along is 5 * 0.5 + 0.5 = 3, so both distances pass.
    const double lateral = std::fabs(dx * u.y - dy * u.x);
    const double along = std::fabs(dx * u.x + dy * u.y);
    // The absolute value in the test below lets lines sampled in opposite directions count as
    // parallel; a cosine of 0.94 is about 20 degrees.
    const PlanDirection v = plan_direction_at(line_j.points, k);
    if (lateral > kLeastLateral && lateral <= kMostLateral && along <= spacing * 0.5 + 0.5 &&
        std::fabs(u.x * v.x + u.y * v.y) >= kParallel) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::vector<std::size_t>> deck_groups(std::span<const DeckCandidate> candidates,
                                                  std::span<const DeckLine> lines) {
  LineIndexes indexes(lines);
  support::DisjointSets sets(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    for (std::size_t j = i + 1; j < candidates.size(); ++j) {
      const DeckCandidate& a = candidates[i];
      const DeckCandidate& b = candidates[j];
      if (a.corridor != b.corridor || a.road == b.road) continue;
      // Already one group: joining again would change nothing.
      if (sets.root(i) == sets.root(j)) continue;
      if (side_by_side(a, lines[a.line], indexes.of(a.line), b, lines[b.line])) sets.join(i, j);
    }
  }
  // Roots are each group's first candidate, so groups come out in the order of their roots.
  std::vector<std::vector<std::size_t>> groups;
  std::vector<std::size_t> group_of(candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    // Reading group_of[r] relies on a root coming before its other members. If 0 and 2 are joined
    // and 1 stands alone, the groups are {0, 2} and {1}.
    const std::size_t r = sets.root(k);
    if (r == k) {
      group_of[k] = groups.size();
      groups.push_back({k});
    } else {
      groups[group_of[r]].push_back(k);
    }
  }
  return groups;
}

std::vector<Stretch> member_spans(std::span<const std::size_t> group,
                                  std::span<const DeckCandidate> candidates,
                                  std::span<const DeckLine> lines) {
  LineIndexes indexes(lines);
  // Holds every candidate, not just the group, so that a member cannot grow over a range belonging
  // to a candidate of its road in another group.
  std::unordered_map<std::string_view, std::vector<std::size_t>> by_road;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    by_road[candidates[k].road.text()].push_back(k);
  }
  std::vector<Stretch> out;
  out.reserve(group.size());
  for (const std::size_t u : group) {
    const DeckCandidate& member = candidates[u];
    const DeckLine& line = lines[member.line];
    // lo and hi limit the growth below; they start at the member's own range and only move
    // outwards.
    double lo = member.range.from;
    double hi = member.range.to;
    if (!line.points.empty()) {
      for (const std::size_t v : group) {
        if (v == u) continue;
        const DeckCandidate& other = candidates[v];
        const DeckLine& other_line = lines[other.line];
        if (other_line.samples.empty()) continue;
        // A fellow's end is carried over by its place in plan, since stations on two roads need
        // not agree. If it lands beside station 480 of a member ranging from 500 to 600, lo
        // becomes 480.
        for (const double end : {other.range.from, other.range.to}) {
          const core::Point3& p = other_line.points[nearest_in_station(other_line.samples, end)];
          const std::size_t m = indexes.of(member.line).nearest(p.x, p.y);
          if (core::plan_distance(p, line.points[m]) <= kMemberReach) {
            lo = std::min(lo, line.samples[m].station);
            hi = std::max(hi, line.samples[m].station);
          }
        }
      }
    }
    const std::vector<std::size_t>& same_road = by_road[member.road.text()];
    const auto takes = [&](std::size_t i) {
      const ClassifiedSample& s = line.samples[i];
      if (!(s.station >= lo - kInside && s.station <= hi + kInside)) return false;
      // The negated comparison also turns away a clearance that is not a number.
      if (s.kind == SampleClass::OnStructure || !(s.clearance > kDeckClearance)) return false;
      return std::none_of(same_road.begin(), same_road.end(), [&](std::size_t c) {
        return c != u && s.station >= candidates[c].range.from &&
               s.station <= candidates[c].range.to;
      });
    };
    // Growth goes outwards sample by sample and stops at the first one refused, so the span has no
    // gaps but may end short of lo or hi. The backward loop tests the index before lowering it, so
    // it can reach sample 0 without wrapping.
    Stretch span = member.range;
    for (std::size_t i = first_at_or_after(line.samples, member.range.from); i-- > 0;) {
      if (!takes(i)) break;
      span.from = line.samples[i].station;
    }
    for (std::size_t i = first_after(line.samples, member.range.to); i < line.samples.size();
         ++i) {
      if (!takes(i)) break;
      span.to = line.samples[i].station;
    }
    out.push_back(span);
  }
  return out;
}

}  // namespace korvane::environment
