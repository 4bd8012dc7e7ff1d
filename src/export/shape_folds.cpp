/*
 * Takes fold-backs out of a polyline and measures the plan length lost. unfolded_line merges near
 * points first, so that tiny steps do not set the turn angles, then loops: first_fold scans from
 * the front, and without_fold cuts there and merges again, until no fold is found. fold_loss is
 * called separately, with the line before and after.
 */
#include "export/shape_folds.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "core/geometry/line_turns.hpp"

namespace korvane::exports {

std::vector<core::Point3> merged_line(std::span<const core::Point3> line, double same_point) {
  std::vector<core::Point3> out;
  out.reserve(line.size());
  for (const core::Point3& p : line) {
    if (!out.empty() && core::plan_distance(out.back(), p) < same_point) continue;
    out.push_back(p);
  }
  // The loop may have dropped the line's end, so it takes the last kept point's place: at 0.1, x =
  // 0, 1, 1.05 becomes 0, 1.05. A line merged down to one point keeps its first.
  if (line.size() > 1 && out.size() > 1 && core::plan_distance(out.back(), line.back()) > 0) {
    out.back() = line.back();
  }
  return out;
}

namespace {

bool folds_at(std::span<const core::Point3> q, std::size_t k) {
  const core::Point3 before = q[k] - q[k - 1];
  const core::Point3 after = q[k + 1] - q[k];
  // A step of no length has no direction to compare; repeated points remain when same_point is 0.
  if (!(core::plan_distance(q[k - 1], q[k]) > 0 && core::plan_distance(q[k], q[k + 1]) > 0)) {
    return false;
  }
  return core::plan_angle(before, after) > kFoldAngle;
}

std::optional<std::size_t> first_fold(std::span<const core::Point3> q) {
  for (std::size_t k = 1; k + 1 < q.size(); ++k) {
    if (folds_at(q, k)) return k;
  }
  return std::nullopt;
}

// Where step (a, b) crosses step (c, d) in plan, strictly inside neither's ends; the point on
// (c, d).
std::optional<core::Point3> crossing(const core::Point3& a, const core::Point3& b,
                                     const core::Point3& c, const core::Point3& d) {
  const double rx = b.x - a.x;
  const double ry = b.y - a.y;
  const double sx = d.x - c.x;
  const double sy = d.y - c.y;
  const double denominator = rx * sy - ry * sx;
  if (denominator == 0) return std::nullopt;
  // t and u are shares along (a, b) and (c, d), ends included: (0,0)-(2,0) and (1,-1)-(1,1) give
  // 0.5 and 0.5, so the point (1,0).
  const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
  const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
  if (!(t >= 0 && t <= 1 && u >= 0 && u <= 1)) return std::nullopt;
  return core::Point3{c.x + u * sx, c.y + u * sy, c.z + u * (d.z - c.z)};
}

// The line with the loop round the fold at k cut out at its crossing nearest the fold, or
// with the fold's point left out where no step within reach crosses another.
std::vector<core::Point3> without_fold(const std::vector<core::Point3>& q, std::size_t k,
                                       double same_point) {
  double after = 0;
  for (std::size_t j = k; j + 1 < q.size() && after <= kFoldLoopReach; ++j) {
    double before = 0;
    for (std::size_t i = k; i-- > 0 && before <= kFoldLoopReach;) {
      // Neighbouring steps share a point and would always meet there, so they are skipped. A cut
      // therefore drops at least two points for the one it adds.
      if (i + 1 < j) {
        if (const auto at = crossing(q[i], q[i + 1], q[j], q[j + 1])) {
          std::vector<core::Point3> out(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(i) + 1);
          out.push_back(*at);
          out.insert(out.end(), q.begin() + static_cast<std::ptrdiff_t>(j) + 1, q.end());
          return merged_line(out, same_point);
        }
      }
      before += core::plan_distance(q[i], q[i + 1]);
    }
    after += core::plan_distance(q[j], q[j + 1]);
  }
  std::vector<core::Point3> out = q;
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(k));
  return merged_line(out, same_point);
}

double plan_length(std::span<const core::Point3> line) {
  double length = 0;
  for (std::size_t i = 1; i < line.size(); ++i) length += core::plan_distance(line[i - 1], line[i]);
  return length;
}

}  // namespace

std::vector<core::Point3> unfolded_line(std::span<const core::Point3> line, double same_point) {
  std::vector<core::Point3> q = merged_line(line, same_point);
  std::optional<std::size_t> fold = first_fold(q);
  // The caller's own points go back, not the merged ones, so that fold_loss finds the two lines
  // equal.
  if (!fold) return {line.begin(), line.end()};
  // Each pass takes at least one point out, and the two ends stay.
  while (fold) {
    q = without_fold(q, *fold, same_point);
    // Searched from the front again, since a cut can leave a new fold earlier in the line.
    fold = first_fold(q);
  }
  return q;
}

FoldLoss fold_loss(std::span<const core::Point3> line, std::span<const core::Point3> unfolded) {
  if (std::equal(line.begin(), line.end(), unfolded.begin(), unfolded.end())) return {};
  const double length = plan_length(line);
  return {std::fmax(length - plan_length(unfolded), 0.0), length};
}

}  // namespace korvane::exports
