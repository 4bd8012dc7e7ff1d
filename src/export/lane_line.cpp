#include "export/lane_line.hpp"

#include <cmath>
#include <cstddef>
#include <optional>

namespace korvane::exports {

namespace {

using core::plan_cross;
using core::plan_dot;
using core::Point3;

// Points closer than this in plan are one point of the line.
constexpr double kSamePlace = 1e-9;
// How far along either run from the joint their crossing is looked for, in steps' lengths: a
// turn of up to 150 degrees meets within it.
constexpr double kReachInSteps = 4.0;
// Steps whose angle's cosine is below this are square to each other (a width step and the run
// it steps from, within about 6 degrees).
constexpr double kSquare = 0.1;

// Steps and ways are plan vectors: Point3s whose z is 0.
using Plan = Point3;

Plan plan(const Point3& a, const Point3& b) { return {b.x - a.x, b.y - a.y, 0}; }
double length(const Plan& a) { return core::plan_distance(Point3{}, a); }

Point3 between(const Point3& a, const Point3& b, double t) { return a + (b - a) * t; }

// The way the line comes to line[i] from the first point before it at least `reach` away in
// plan, and goes on from line[j] to the first point after it that far away.
std::optional<Plan> way_before(std::span<const Point3> line, std::size_t i, double reach) {
  for (std::size_t k = i; k-- > 0;) {
    if (const Plan d = plan(line[k], line[i]); length(d) >= reach) return d;
  }
  return std::nullopt;
}

std::optional<Plan> way_after(std::span<const Point3> line, std::size_t j, double reach) {
  for (std::size_t k = j + 1; k < line.size(); ++k) {
    if (const Plan d = plan(line[j], line[k]); length(d) >= reach) return d;
  }
  return std::nullopt;
}

// The point next to line[i], before it or after it, past the width steps there: steps square
// to the way the line takes beyond them, over as long a stretch as the step. A width step runs
// across the line and never stands for its way.
std::size_t past_width_steps(std::span<const Point3> line, std::size_t i, bool before) {
  for (std::size_t k = i; before ? k > 0 : k + 1 < line.size();) {
    const std::size_t m = before ? k - 1 : k + 1;
    const Plan d = before ? plan(line[m], line[k]) : plan(line[k], line[m]);
    const double l = length(d);
    if (l > kSamePlace) {
      const std::optional<Plan> beyond = before ? way_before(line, m, l) : way_after(line, m, l);
      if (!beyond || std::abs(plan_dot(d, *beyond)) >= kSquare * l * length(*beyond)) return k;
    }
    k = m;
  }
  return i;
}

// The unit way of the line's nearest step next to line[i], before it or after it, that has a
// length in plan, past the width steps there.
std::optional<Plan> way_beside(std::span<const Point3> line, std::size_t i, bool before) {
  const std::size_t k = past_width_steps(line, i, before);
  const std::optional<Plan> d =
      before ? way_before(line, k, kSamePlace) : way_after(line, k, kSamePlace);
  if (!d) return std::nullopt;
  return Plan{d->x / length(*d), d->y / length(*d), 0};
}

bool against(const Plan& step, const std::optional<Plan>& way) {
  return way && plan_dot(step, *way) < -1e-9 * length(step) * length(*way);
}

// Where a step back that starts at line[i] ends: the index of the point the line runs on
// from, or 0 where none starts there. The step is the line's run from line[i] back against
// the way it came (its next steps, each back too, as long together as the first at most);
// it runs back against the line on both sides, next to it and over as long a stretch as the
// step, so that a line of short steps back between longer pieces runs with its pieces.
std::size_t step_back_end(std::span<const Point3> line, std::size_t i) {
  const Plan first = plan(line[i], line[i + 1]);
  const double first_length = length(first);
  if (!(first_length > kSamePlace)) return 0;
  const std::optional<Plan> before = way_beside(line, i, true);
  if (!against(first, before)) return 0;
  std::size_t j = i + 1;
  double further = 0;
  while (j + 1 < line.size()) {
    const Plan next = plan(line[j], line[j + 1]);
    const double next_length = length(next);
    if (next_length > kSamePlace) {
      if (!against(next, before) || further + next_length > first_length) break;
      further += next_length;
    }
    ++j;
  }
  while (j > i + 1 && !(length(plan(line[j - 1], line[j])) > kSamePlace)) --j;
  const Plan step = plan(line[i], line[j]);
  const double step_length = length(step);
  if (!(step_length > kSamePlace)) return 0;
  const bool back = against(step, before) &&
                    against(step, way_beside(line, j, false)) &&
                    against(step, way_before(line, past_width_steps(line, i, true), step_length)) &&
                    against(step, way_after(line, past_width_steps(line, j, false), step_length));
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
// where they come level along the joint's way and bridged across.
void join_crossing(std::vector<Point3>& line, const std::vector<Point3>& run) {
  const double reach = kReachInSteps * length(plan(line.back(), run.front()));
  const std::optional<Plan> in = way_beside(line, line.size() - 1, true),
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
        for (std::size_t k = b + 1; k < run.size(); ++k) push(line, run[k]);
        return;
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
  // The line back to where it comes level with the middle, the run from there on.
  std::size_t a = line.size() - 1;
  while (a > 0 && level(line[a]) > middle) --a;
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
    if (b == run.size()) run_cut = run[--b];
  }
  line.resize(a + 1);
  push(line, line_cut);
  push(line, run_cut);
  for (std::size_t k = b; k < run.size(); ++k) push(line, run[k]);
}

}  // namespace

std::vector<std::vector<Point3>> lane_runs(std::span<const Point3> line) {
  std::vector<std::vector<Point3>> runs(1);
  for (std::size_t i = 0; i < line.size();) {
    runs.back().push_back(line[i]);
    if (i + 1 < line.size()) {
      if (const std::size_t end = step_back_end(line, i); end != 0) {
        runs.emplace_back();
        i = end;
        continue;
      }
    }
    ++i;
  }
  return runs;
}

std::vector<Point3> joined_runs(std::span<const std::vector<Point3>> runs) {
  std::vector<Point3> line;
  for (const std::vector<Point3>& run : runs) {
    if (run.empty()) continue;
    if (line.empty()) {
      line = run;
      continue;
    }
    join_crossing(line, run);
  }
  return line;
}

std::vector<Point3> lane_line(std::span<const Point3> line) {
  const std::vector<std::vector<Point3>> runs = lane_runs(line);
  if (runs.size() == 1) return runs.front();
  return joined_runs(runs);
}

}  // namespace korvane::exports
