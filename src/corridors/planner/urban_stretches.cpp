/*
 * Walks a corridor's centre line, finds where it passes near streets or pads, and turns those
 * places into the stretches to be raised or sunk. An index built once from the town answers
 * whether a station is in town; consecutive hits become runs, each run is lengthened by the
 * distance the change of height needs, and runs that then lie close together are merged. Errors
 * come only from sampling the line, while a run too near an end merely adds a note.
 */
#include "corridors/planner/urban_stretches.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>

#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "core/terrain/plan_bounds.hpp"
#include "corridors/plan/centre_line.hpp"
#include "corridors/plan/corridor_words.hpp"
#include "corridors/plan/sampled_line.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kStationStep = 5.0;   // m between the stations looked at, at most
constexpr double kNear = 60.0;         // m beyond a street's half-width or a pad's outline
// Neighbouring stations are at most 5 m apart and so always join. On a line over 15 m the step is
// above 3.75 m, two steps exceed this gap, and a single station out of town ends the run.
constexpr double kRunGap = 7.5;        // m between stations of one run, at most
constexpr double kLeastGrade = 0.02;
constexpr double kShortestEasing = 120.0;
constexpr double kEasingMargin = 20.0;
constexpr double kStretchGap = 200.0;  // m between grown stretches that stay apart
constexpr double kCell = 128.0;        // m, the town index's cells

// One street segment (a one-point street: a segment from the point to itself) with the
// distance that counts as near it, or one pad.
struct TownItem {
  // For a pad the segment stays unused and the pointer refers into the caller's TownFeatures,
  // which must outlive the index.
  core::PlanSegment segment;
  double reach = 0;
  const std::vector<core::PlanPoint>* pad = nullptr;
};

// The inside test comes first because the middle of a large pad can lie more than 60 m from every
// edge.
bool near_pad(core::PlanPoint p, std::span<const core::PlanPoint> outline) {
  if (core::point_in_ring(p, outline)) return true;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    // The modulo joins the last point back to the first, closing the ring.
    const core::PlanSegment edge{outline[i], outline[(i + 1) % outline.size()]};
    if (core::segment_distance(p, edge) <= kNear) return true;
  }
  return false;
}

// The town's streets and pads by the cells of their boxes grown by what counts as near.
class TownIndex {
 public:
  explicit TownIndex(const TownFeatures& town) : grid_(kCell) {
    for (const TownStreet& street : town.streets) {
      const double r = street.half_width + kNear;
      if (street.points.empty()) continue;
      // An infinite reach has no finite box to file under cells, so a flag puts every point in
      // town instead.
      if (std::isinf(r)) {
        everywhere_ = true;
        continue;
      }
      const std::size_t last = street.points.size() - 1;
      // The max gives a one-point street one pass, and the min below then pairs that point with
      // itself.
      for (std::size_t i = 0; i < std::max<std::size_t>(last, 1); ++i) {
        const core::PlanPoint a = street.points[i];
        const core::PlanPoint b = street.points[std::min(i + 1, last)];
        grid_.insert(TownItem{{a, b}, r, nullptr}, std::fmin(a.x, b.x) - r,
                     std::fmin(a.y, b.y) - r, std::fmax(a.x, b.x) + r, std::fmax(a.y, b.y) + r);
      }
    }
    for (const std::vector<core::PlanPoint>& pad : town.pads) {
      if (pad.empty()) continue;
      core::PlanBounds box;
      for (const core::PlanPoint& p : pad) box.add(p.x, p.y);
      grid_.insert(TownItem{{}, kNear, &pad}, box.min_x - kNear, box.min_y - kNear,
                   box.max_x + kNear, box.max_y + kNear);
    }
  }

  // Looking in the one cell that holds p is enough, because each box was already grown by its
  // item's reach when it was inserted.
  bool in_town(core::PlanPoint p) const {
    if (everywhere_) return true;
    bool found = false;
    grid_.visit(core::grid_cell_range(p.x, p.y, p.x, p.y, kCell), [&](const TownItem& item) {
      if (found) return;
      found = item.pad ? near_pad(p, *item.pad)
                       : core::segment_distance(p, item.segment) <= item.reach;
    });
    return found;
  }

 private:
  core::CellGrid<TownItem> grid_;
  bool everywhere_ = false;
};

}  // namespace

std::vector<Stretch> merge_stretches(std::vector<Stretch> stretches, double gap) {
  std::stable_sort(stretches.begin(), stretches.end(),
                   [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
  // With the stretches sorted by start, only the last one kept can still be joined by the next.
  std::vector<Stretch> kept;
  for (const Stretch& s : stretches) {
    // The first test joins touching or overlapping stretches even when gap is 0. With a gap of
    // 200, a stretch ending at 100 takes in one starting at 299 but not one starting at 300.
    if (!kept.empty() && (s.from <= kept.back().to || s.from - kept.back().to < gap)) {
      // The next stretch may end inside the kept one, so the end must never move back.
      kept.back().to = std::fmax(kept.back().to, s.to);
    } else {
      kept.push_back(s);
    }
  }
  return kept;
}

support::Result<std::vector<Stretch>, CorridorError> urban_stretches(
    const CorridorSpec& spec, const TownFeatures& town, std::vector<std::string>& notes) {
  if (!spec.urban) return std::vector<Stretch>{};
  std::vector<std::string> scratch;
  auto sampled = sample_centre_line(spec.centre, spec.standard.min_radius, scratch);
  if (!sampled) return support::fail(std::move(sampled).error());
  const SampledLine& line = *sampled;
  const double length = SampledLine::length(line);

  const TownIndex index(town);
  std::vector<Stretch> runs;
  // At least one step, so a line of no length does not divide by zero; a 12 m line gets three
  // steps of 4 m, both ends included.
  const double n = std::fmax(std::ceil(length / kStationStep), 1);
  for (double k = 0; k <= n; ++k) {
    const double s = k * length / n;
    const LinePose pose = SampledLine::pose_at(line, s);
    if (!index.in_town({pose.x, pose.y})) continue;
    if (!runs.empty() && s - runs.back().to <= kRunGap) {
      runs.back().to = s;
    } else {
      runs.push_back({s, s});
    }
  }

  // The floor keeps a flat or very small maximum grade from making the ramp length below
  // unbounded.
  const double grade = std::fmax(spec.standard.max_grade, kLeastGrade);
  const bool elevated = *spec.urban == UrbanForm::Elevated;
  const double depth = elevated ? spec.elevated_height : spec.sunken_depth;
  // A height of 8 m at a grade of 0.04 needs about 393 m, so the run grows by 413 m each side; 1 m
  // would need only 49 m, and the 120 m minimum makes it 140 m.
  const double grow =
      std::fmax(std::numbers::pi * depth / (1.6 * grade), kShortestEasing) + kEasingMargin;
  std::vector<Stretch> stretches;
  stretches.reserve(runs.size());
  for (const Stretch& run : runs) {
    // The run is kept despite the note: with 413 m of growth on a 2000 m line, a run from 100 to
    // 500 becomes 0 to 913.
    if (run.from < grow || run.to > length - grow) {
      notes.push_back(support::format(
          "{}: the town at {:.0}\u2013{:.0} m is too near an end of the corridor for it to be {} "
          "at its grade there",
          spec.name, run.from, run.to, urban_word(*spec.urban)));
    }
    stretches.push_back({std::fmax(run.from - grow, 0), std::fmin(run.to + grow, length)});
  }
  // Growth can bring separate runs together: ends at 1000 and 1900 grown by 413 m leave 74 m
  // between them, so they become one stretch.
  return merge_stretches(std::move(stretches), kStretchGap);
}

}  // namespace korvane::environment
