#include "export/lane_line.hpp"

#include <cmath>
#include <cstddef>
#include <optional>

namespace korvane::exports {

namespace {

using core::Point3;

// Points closer than this in plan are one point of the line.
constexpr double kSamePlace = 1e-9;
// How far along either run from the joint their crossing is looked for, in steps' lengths: a
// turn of up to 150 degrees meets within it.
constexpr double kReachInSteps = 4.0;

struct Plan {
  double x = 0;
  double y = 0;
};

Plan plan(const Point3& a, const Point3& b) { return {b.x - a.x, b.y - a.y}; }
double dot(const Plan& a, const Plan& b) { return a.x * b.x + a.y * b.y; }
double cross(const Plan& a, const Plan& b) { return a.x * b.y - a.y * b.x; }
double length(const Plan& a) { return std::hypot(a.x, a.y); }

Point3 between(const Point3& a, const Point3& b, double t) {
  return Point3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Whether the step from line[i] to line[i + 1] runs back against the line on both its sides:
// against the nearest points apart from its ends in plan, and against the first ones at least
// as far from them as the step is long.
bool runs_back(std::span<const Point3> line, std::size_t i) {
  const Plan step = plan(line[i], line[i + 1]);
  const double step_length = length(step);
  if (!(step_length > kSamePlace)) return false;
  std::optional<Plan> before, after;
  for (std::size_t k = i; k-- > 0;) {
    if (const Plan d = plan(line[k], line[i]); length(d) > kSamePlace) {
      before = d;
      break;
    }
  }
  for (std::size_t k = i + 2; k < line.size(); ++k) {
    if (const Plan d = plan(line[i + 1], line[k]); length(d) > kSamePlace) {
      after = d;
      break;
    }
  }
  if (!before || !after) return false;
  const auto back = [&](const Plan& way) {
    return dot(step, way) < -1e-9 * step_length * length(way);
  };
  if (!back(*before) || !back(*after)) return false;
  // The way on either side is taken over as long a stretch as the step: a line of short steps
  // back between longer pieces (each piece's lane a little behind the last one's) runs with
  // its pieces, not with its steps.
  std::optional<Plan> way_before, way_after;
  for (std::size_t k = i; k-- > 0;) {
    if (const Plan d = plan(line[k], line[i]); length(d) >= step_length) {
      way_before = d;
      break;
    }
  }
  for (std::size_t k = i + 2; k < line.size(); ++k) {
    if (const Plan d = plan(line[i + 1], line[k]); length(d) >= step_length) {
      way_after = d;
      break;
    }
  }
  return way_before && way_after && back(*way_before) && back(*way_after);
}

// The unit way of the first (or, from the end, last) step of the run that has a length in plan.
std::optional<Plan> run_way(const std::vector<Point3>& run, bool at_end) {
  const std::size_t n = run.size();
  for (std::size_t k = 1; k < n; ++k) {
    const Plan d = at_end ? plan(run[n - 1 - k], run[n - k]) : plan(run[k - 1], run[k]);
    if (const double l = length(d); l > kSamePlace) return Plan{d.x / l, d.y / l};
  }
  return std::nullopt;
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
  const double denominator = cross(r, s);
  if (std::abs(denominator) <= 1e-15 * length(r) * length(s)) return std::nullopt;
  const double t = cross(q, s) / denominator;
  const double u = cross(q, r) / denominator;
  if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
  return std::pair(t, u);
}

// Joins `run` onto `line`, whose end steps back to the run's start: cut at their crossing when
// they cross within reach of the joint, else both cut where they come level along the joint's
// way and bridged across.
void join_crossing(std::vector<Point3>& line, const std::vector<Point3>& run) {
  const double reach = kReachInSteps * length(plan(line.back(), run.front()));
  double along_line = 0;
  for (std::size_t a = line.size() - 1; a-- > 0 && along_line <= reach;) {
    double along_run = 0;
    for (std::size_t b = 0; b + 1 < run.size() && along_run <= reach; ++b) {
      if (const auto hit = crossing(line[a], line[a + 1], run[b], run[b + 1])) {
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

  const std::optional<Plan> in = run_way(line, true), out = run_way(run, false);
  Plan way{in ? in->x : 0, in ? in->y : 0};
  if (out) way = Plan{way.x + out->x, way.y + out->y};
  if (const double l = length(way); l > 0) way = Plan{way.x / l, way.y / l};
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
  line.resize(a + 1);
  push(line, line_cut);
  push(line, run_cut);
  for (std::size_t k = b; k < run.size(); ++k) push(line, run[k]);
}

}  // namespace

std::vector<std::vector<Point3>> lane_runs(std::span<const Point3> line) {
  std::vector<std::vector<Point3>> runs(1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    runs.back().push_back(line[i]);
    if (i + 1 < line.size() && runs_back(line, i)) runs.emplace_back();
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
