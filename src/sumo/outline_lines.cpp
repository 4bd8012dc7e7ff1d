#include "sumo/outline_lines.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/line_turns.hpp"
#include "sumo/polyline_measures.hpp"
#include "support/number.hpp"

namespace korvane::sumo {

namespace {

using core::Point3;

// netconvert's least length of a line, and how far it leaves a line it cuts at the least,
// metres (POSITION_EPS and NUMERICAL_EPS).
constexpr double kLeastLine = 0.1;
constexpr double kNumerical = 0.001;
// netconvert rounds every position to its output's precision, by default to the centimetre,
// before it cuts the lanes: a lane ending a millimetre inside an outline may end on it. The
// plain files give it positions to the millimetre.
constexpr double kRounded = 100.0;
constexpr int kWrittenDigits = 3;
// How far netconvert draws a line on past its ends to meet an outline, metres.
constexpr double kDrawnOn = 100.0;
// A line built turned by more than this against the written one is built about its middle.
constexpr double kTurnedAbout = 135.0 * std::numbers::pi / 180.0;

double step_length(const Point3& a, const Point3& b) { return core::plan_distance(a, b); }

// The plan stations along the line where it crosses a side of the closed ring, ends touching
// included.
std::vector<double> crossings(std::span<const Point3> line, std::span<const Point3> ring) {
  std::vector<double> along;
  double before = 0;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const double step = step_length(line[i], line[i + 1]);
    for (std::size_t r = 0; r < ring.size(); ++r) {
      const auto t = plan_crossing(line[i], line[i + 1], ring[r], ring[(r + 1) % ring.size()]);
      if (t) along.push_back(before + *t * step);
    }
    before += step;
  }
  return along;
}

double plan_length(std::span<const Point3> line) {
  return sumo::plan_length(core::Polyline3{{line.begin(), line.end()}});
}

Point3 point_along(std::span<const Point3> line, double s) {
  const core::Polyline3 polyline{{line.begin(), line.end()}};
  return point_at_station(station_table(polyline), s);
}

// The stretch of the line from station a to b, as netconvert takes one: a station within
// kLeastLine of an end is that end.
std::vector<Point3> stretch(std::span<const Point3> line, double a, double b) {
  const double length = plan_length(line);
  if (a <= kLeastLine) a = 0;
  if (b >= length - kLeastLine) b = length;
  std::vector<Point3> out{point_along(line, a)};
  double before = 0;
  for (std::size_t i = 1; i + 1 < line.size(); ++i) {
    before += step_length(line[i - 1], line[i]);
    if (before > a && before < b) out.push_back(line[i]);
  }
  out.push_back(point_along(line, b));
  return out;
}

// Where netconvert starts the line at an outline.
std::vector<Point3> started_at(std::vector<Point3> line, std::span<const Point3> ring) {
  if (ring.size() < 3 || line.size() < 2) return line;
  const double length = plan_length(line);
  if (const std::vector<double> along = crossings(line, ring); !along.empty()) {
    const double at =
        std::min(length - kLeastLine - kNumerical, *std::max_element(along.begin(), along.end()));
    if (at < 0) return line;
    return stretch(line, at, length);
  }
  // The line drawn on past both its ends along its first and last steps.
  std::vector<Point3> drawn = line;
  const auto draw_on = [](Point3& end, const Point3& before) {
    const double step = step_length(before, end);
    if (step > 0) end = end + (end - before) * (kDrawnOn / step);
  };
  draw_on(drawn.front(), line[1]);
  draw_on(drawn.back(), line[line.size() - 2]);
  const std::vector<double> along = crossings(drawn, ring);
  if (along.empty()) return line;
  const Point3 start = point_along(drawn, *std::max_element(along.begin(), along.end()));
  line.erase(line.begin());
  if (std::fabs(start.x - line.front().x) >= kLeastLine ||
      std::fabs(start.y - line.front().y) >= kLeastLine) {
    line.insert(line.begin(), start);
  }
  return line;
}

// A figure as netconvert takes it: written to the millimetre in the plain files, read back,
// and rounded to its output's precision (half a unit rounded up, as the figure read times a
// hundred gives it: 27.645 is 27.65).
double as_taken(double value) {
  if (!std::isfinite(value)) return value;
  const std::string text = support::fixed(value, kWrittenDigits);
  double written = value;
  std::from_chars(text.data(), text.data() + text.size(), written);
  return std::round(written * kRounded) / kRounded;
}

std::vector<Point3> rounded(std::span<const Point3> points) {
  std::vector<Point3> out;
  out.reserve(points.size());
  for (const Point3& p : points) out.push_back({as_taken(p.x), as_taken(p.y), p.z});
  return out;
}

std::vector<Point3> reversed(std::vector<Point3> line) {
  std::reverse(line.begin(), line.end());
  return line;
}

// The 0.2 m about the middle of the line.
std::vector<Point3> middle_of(std::span<const Point3> line) {
  const double middle = plan_length(line) / 2;
  return stretch(line, middle - kLeastLine, middle + kLeastLine);
}

}  // namespace

std::vector<Point3> line_between_outlines(std::span<const Point3> line,
                                          std::span<const Point3> start,
                                          std::span<const Point3> end) {
  const std::vector<Point3> written = rounded(line);
  if (written.size() < 2) return written;
  const double length = plan_length(written);
  std::vector<Point3> built = started_at(written, rounded(start));
  if (built.size() < 2) built = stretch(written, length - 2 * kLeastLine, length);
  built = reversed(started_at(reversed(std::move(built)), rounded(end)));
  const auto short_line = [&] {
    return length < 2 * kLeastLine ? written : middle_of(written);
  };
  if (built.size() < 2 || plan_length(built) < kLeastLine) return short_line();
  if (core::plan_angle(built.back() - built.front(), written.back() - written.front()) >
      kTurnedAbout) {
    const std::vector<Point3> ends{built.front(), built.back()};
    if (plan_length(ends) < kLeastLine) return short_line();
    return reversed(middle_of(ends));
  }
  return built;
}

}  // namespace korvane::sumo
