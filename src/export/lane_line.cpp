#include "export/lane_line.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "export/lane_line_ways.hpp"

namespace korvane::exports {

namespace {

using core::plan_cross;
using core::plan_dot;
using core::Point3;
using lane_ways::against;
using lane_ways::kSamePlace;
using lane_ways::kStraight;
using lane_ways::length;
using lane_ways::past_near_width_steps;
using lane_ways::past_width_steps;
using lane_ways::Plan;
using lane_ways::plan;
using lane_ways::square;
using lane_ways::Straight;
using lane_ways::straight_from;
using lane_ways::way_after;
using lane_ways::way_after_within;
using lane_ways::way_before;
using lane_ways::way_before_within;
using lane_ways::way_beside;
using lane_ways::way_beyond_across;

// How far along either run from the joint their crossing is looked for, in steps' lengths: a
// turn of up to 150 degrees meets within it.
constexpr double kReachInSteps = 4.0;
// A stretch shorter than this is too short to be written with a way of its own.
constexpr double kTiny = 0.01;

Point3 between(const Point3& a, const Point3& b, double t) { return a + (b - a) * t; }

// Where a step back that starts at line[i] ends: the index of the point the line runs on
// from, or 0 where none starts there. The step is the line's run from line[i] back against
// the way it came (its next steps, each back too, as long together as the first at most, save
// those that go straight on from the first: a step sampled in pieces); it runs back against
// the line on both sides, next to it and over as long a stretch as the step (or what there is
// of the line there), so that a line of short steps back between longer pieces runs with its
// pieces. Where the line starts or ends at the step (`at_ends`: a lane section that starts or
// ends at a joint), the side it has decides, for a step that runs back rather than across,
// that side at least as long as the step, unless the line steps back from the step in turn
// (the step is then its first run).
std::size_t step_back_end(std::span<const Point3> line, std::size_t i, bool at_ends) {
  const Plan first = plan(line[i], line[i + 1]);
  const double first_length = length(first);
  if (!(first_length > kSamePlace)) return 0;
  const std::optional<Plan> before = way_beside(line, i, true);
  if (before ? !against(first, before) : !at_ends) return 0;
  std::size_t j = i + 1;
  double further = 0;
  while (before && j + 1 < line.size()) {
    const Plan next = plan(line[j], line[j + 1]);
    const double next_length = length(next);
    if (next_length > kSamePlace) {
      // A step sampled in pieces goes straight on; other steps back count against the first,
      // and none of them runs back against the first: past a turn of more than a right angle
      // the next piece's run goes back against the way the line came, but not with the step.
      const bool straight_on = plan_dot(next, first) >= kStraight * next_length * first_length;
      if (!against(next, before) || against(next, first) ||
          (!straight_on && further + next_length > first_length)) {
        break;
      }
      if (!straight_on) further += next_length;
    }
    ++j;
  }
  while (j > i + 1 && !(length(plan(line[j - 1], line[j])) > kSamePlace)) --j;
  const Plan step = plan(line[i], line[j]);
  const double step_length = length(step);
  if (!(step_length > kSamePlace)) return 0;
  const std::optional<Plan> after = way_beside(line, j, false);
  if (!before || !after) {
    if (!at_ends || (!before && !after) || square(step, before ? *before : *after)) return 0;
    const std::optional<Plan> side = before ? way_before(line, i, step_length)
                                            : way_after(line, j, step_length);
    if (!side) return 0;
    if (!before && j + 1 < line.size() && step_back_end(line, j, false) != 0) return 0;
  }
  const std::size_t start = past_near_width_steps(line, past_width_steps(line, i, true), false,
                                                  step_length, after);
  const std::size_t end = past_near_width_steps(line, past_width_steps(line, j, false), true,
                                                step_length, before);
  const auto agrees = [&](const std::optional<Plan>& way) { return !way || against(step, way); };
  const bool back = agrees(before) && agrees(after) &&
                    agrees(way_before_within(line, start, step_length)) &&
                    agrees(way_after_within(line, end, step_length));
  return back ? j : 0;
}

// Whether the step runs on along the way, nearer it than across it: a step of the run itself,
// not a width step across it.
bool runs_along(const Plan& step, const std::optional<Plan>& way) {
  return !way || plan_dot(step, *way) > std::abs(plan_cross(step, *way));
}

void push(std::vector<Point3>& line, const Point3& p) {
  if (line.empty() || length(plan(line.back(), p)) > kSamePlace ||
      std::abs(line.back().z - p.z) > kSamePlace) {
    line.push_back(p);
  }
}

// The crossing in plan of the segments a0-a1 and b0-b1, as the parameters along each.
std::optional<std::pair<double, double>> crossing(const Point3& a0, const Point3& a1,
                                                  const Point3& b0, const Point3& b1) {
  const Plan r = plan(a0, a1), s = plan(b0, b1), q = plan(a0, b0);
  const double denominator = plan_cross(r, s);
  if (std::abs(denominator) <= 1e-15 * length(r) * length(s)) return std::nullopt;
  const double t = plan_cross(q, s) / denominator;
  const double u = plan_cross(q, r) / denominator;
  if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
  return std::pair(t, u);
}

// Joins `run` onto `line`, whose end steps back to the run's start: cut at their crossing when
// they cross within reach of the joint, each on a step that runs along its own way there (a
// crossing on a width step, next to another width step, would leave a spike), else both cut
// where they come level along the joint's way and bridged across. The way the line comes in is
// taken on its last run alone, from line[from] on: where the line has turned at the joint
// before, the stretch since is its way, not a step across the way it had before that joint. A
// first run (`line` is the line's first) or a last run (`run` is its last) too short to come
// level, as where a lane section starts or ends at the joint or just beside it, is left out: the
// line starts with the run, or ends with the line as it is. Returns where the run starts in the
// line joined.
std::size_t join_crossing(std::vector<Point3>& line, std::size_t from,
                          const std::vector<Point3>& run, bool first, bool last) {
  const double reach = kReachInSteps * length(plan(line.back(), run.front()));
  const std::span<const Point3> coming = std::span<const Point3>(line).subspan(from);
  const std::optional<Plan> in = way_beside(coming, coming.size() - 1, true),
                            out = way_beside(run, 0, false);
  double along_line = 0;
  for (std::size_t a = line.size() - 1; a-- > 0 && along_line <= reach;) {
    double along_run = 0;
    for (std::size_t b = 0; b + 1 < run.size() && along_run <= reach; ++b) {
      const auto hit = crossing(line[a], line[a + 1], run[b], run[b + 1]);
      if (hit && runs_along(plan(line[a], line[a + 1]), in) &&
          runs_along(plan(run[b], run[b + 1]), out)) {
        const Point3 on_line = between(line[a], line[a + 1], hit->first);
        const Point3 on_run = between(run[b], run[b + 1], hit->second);
        line.resize(a + 1);
        push(line, Point3{on_line.x, on_line.y, (on_line.z + on_run.z) / 2});
        const std::size_t start = line.size() - 1;
        for (std::size_t k = b + 1; k < run.size(); ++k) push(line, run[k]);
        return start;
      }
      along_run += length(plan(run[b], run[b + 1]));
    }
    along_line += length(plan(line[a], line[a + 1]));
  }

  Plan way = in.value_or(Plan{});
  if (out) way = way + *out;
  if (const double l = length(way); l > 0) way = way / l;
  const auto level = [&](const Point3& p) { return p.x * way.x + p.y * way.y; };
  const double middle = (level(line.back()) + level(run.front())) / 2;
  // The line back to where it comes level with the middle, the run from there on. The line is
  // walked back from the joint: after a long turn (a loop ramp) its far start may lie past the
  // middle along the joint's way, which says nothing of how far it reaches back here.
  std::size_t a = line.size() - 1;
  while (a > 0 && level(line[a]) > middle) --a;
  if (first && a == 0 && level(line.front()) >= middle) {
    line = run;
    return 0;
  }
  Point3 line_cut = line[a];
  if (level(line[a]) <= middle && a + 1 < line.size()) {
    const double l0 = level(line[a]), l1 = level(line[a + 1]);
    line_cut = between(line[a], line[a + 1], l1 > l0 ? (middle - l0) / (l1 - l0) : 0);
  }
  std::size_t b = 0;
  while (b + 1 < run.size() && level(run[b]) < middle) ++b;
  Point3 run_cut = run[b];
  if (level(run[b]) >= middle && b > 0) {
    const double l0 = level(run[b - 1]), l1 = level(run[b]);
    run_cut = between(run[b - 1], run[b], l1 > l0 ? (middle - l0) / (l1 - l0) : 1);
  }
  // A width step beside the bridge, within its length of it, that crosses the way back against
  // the bridge would leave a spike: the bridge takes it in, the line cut where the step starts,
  // the run where it ends; a bridge that would then run back is cut level on the run.
  const auto against_bridge = [&](const Plan& d) {
    return std::abs(plan_dot(d, way)) < std::abs(plan_cross(d, way)) &&
           plan_cross(way, d) * plan_cross(way, plan(line_cut, run_cut)) < 0;
  };
  // Taking one in turns the bridge, which may then take in one on the other side.
  const double bridge = length(plan(line_cut, run_cut));
  for (bool folded = true; folded;) {
    folded = false;
    double along = 0;
    for (std::size_t k = a + 1; k-- > 0 && along <= bridge;) {
      const Plan d = plan(line[k], k == a ? line_cut : line[k + 1]);
      if (against_bridge(d)) {
        a = k;
        line_cut = line[k];
        folded = true;
      }
      along += length(d);
    }
    along = 0;
    for (std::size_t k = b; k < run.size() && along <= bridge; ++k) {
      const Plan d = plan(k == b ? run_cut : run[k - 1], run[k]);
      if (against_bridge(d)) {
        b = k;
        run_cut = run[k];
        folded = true;
      }
      along += length(d);
    }
  }
  if (const double target = level(line_cut); level(run_cut) < target) {
    Point3 from = run_cut;
    for (; b < run.size(); from = run[b++]) {
      if (const double l0 = level(from), l1 = level(run[b]); l1 >= target) {
        run_cut = between(from, run[b], l1 > l0 ? (target - l0) / (l1 - l0) : 1);
        break;
      }
    }
    if (b == run.size()) {
      if (last) return line.size() - 1;
      run_cut = run[--b];
    }
  }
  line.resize(a + 1);
  push(line, line_cut);
  push(line, run_cut);
  const std::size_t start = line.size() - 1;
  for (std::size_t k = b; k < run.size(); ++k) push(line, run[k]);
  return start;
}

// A stretch of the line shorter than kTiny in all between a step across it (a width step,
// or a bridge) and another step, as a width step a millimetre from a joint leaves, is taken
// into the step across, which then reaches to the stretch's far end: the lines are written to
// the millimetre, at which so short a stretch would take a way of its own.
std::vector<Point3> without_tiny_stretches(std::vector<Point3> line) {
  // The steps with a length of kTiny or more, by the index of their first point.
  std::vector<std::size_t> long_steps;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    if (length(plan(line[k], line[k + 1])) >= kTiny) long_steps.push_back(k);
  }
  std::vector<bool> left_out(line.size(), false);
  for (std::size_t n = 0; n + 1 < long_steps.size(); ++n) {
    const std::size_t p = long_steps[n], q = long_steps[n + 1];
    if (q == p + 1) continue;
    double along = 0;
    for (std::size_t k = p + 1; k < q; ++k) along += length(plan(line[k], line[k + 1]));
    if (along >= kTiny) continue;
    const auto across = [&](std::size_t k, bool after) {
      const std::optional<Straight> straight = straight_from(line, k, after);
      return straight && way_beyond_across(line, k, after, *straight).has_value();
    };
    // The step before the stretch, seen back from its end, or the one after it.
    if (across(p + 1, false)) {
      for (std::size_t k = p + 1; k < q; ++k) left_out[k] = true;
    } else if (across(q, true)) {
      for (std::size_t k = p + 2; k <= q; ++k) left_out[k] = true;
    }
  }
  std::vector<Point3> kept;
  kept.reserve(line.size());
  for (std::size_t k = 0; k < line.size(); ++k) {
    if (!left_out[k]) kept.push_back(line[k]);
  }
  return kept;
}

}  // namespace

std::vector<std::vector<Point3>> lane_runs(std::span<const Point3> line) {
  std::vector<std::vector<Point3>> runs(1);
  // Each run is judged on its own: the step back before it is not its way.
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size();) {
    runs.back().push_back(line[i]);
    if (i + 1 < line.size()) {
      if (const std::size_t end = step_back_end(line.subspan(start), i - start, true); end != 0) {
        runs.emplace_back();
        i = start = start + end;
        continue;
      }
    }
    ++i;
  }
  return runs;
}

std::vector<Point3> joined_runs(std::span<const std::vector<Point3>> runs) {
  std::vector<Point3> line;
  bool first = true;
  // Where the run the line ends with starts in it.
  std::size_t from = 0;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (runs[k].empty()) continue;
    if (line.empty()) {
      line = runs[k];
      continue;
    }
    const bool last = std::all_of(runs.begin() + static_cast<std::ptrdiff_t>(k) + 1, runs.end(),
                                  [](const std::vector<Point3>& run) { return run.empty(); });
    from = join_crossing(line, from, runs[k], first, last);
    first = false;
  }
  return line;
}

std::vector<Point3> lane_line(std::span<const Point3> line) {
  const std::vector<std::vector<Point3>> runs = lane_runs(line);
  std::vector<Point3> out =
      without_tiny_stretches(runs.size() == 1 ? runs.front() : joined_runs(runs));
  // A line the runs would leave without a length (a lane past the centre of a bend tighter than
  // it lies from the reference line, whose last piece runs on from a loop against the loop's
  // way) stays as it was: where it folds, the fold rule takes the fold out.
  if (out.size() < 2) return {line.begin(), line.end()};
  return out;
}

void append_line(std::vector<Point3>& line, std::span<const Point3> next) {
  if (next.empty()) return;
  if (!line.empty()) {
    const Plan step = plan(line.back(), next.front());
    if (length(step) > kSamePlace && against(step, way_beside(line, line.size() - 1, true)) &&
        against(step, way_beside(next, 0, false))) {
      join_crossing(line, 0, std::vector<Point3>(next.begin(), next.end()), false, false);
      return;
    }
  }
  line.insert(line.end(), next.begin(), next.end());
}

}  // namespace korvane::exports
