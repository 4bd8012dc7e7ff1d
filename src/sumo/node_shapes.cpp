#include "sumo/node_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/rings.hpp"
#include "sumo/node_mouths.hpp"
#include "sumo/simple_outline.hpp"

namespace korvane::sumo {

namespace {

// Where the ray from c at `angle` meets the mouth: how far out, and the point; none where it
// passes it by (or runs along it).
struct Hit {
  double distance;
  core::Point3 at;
};

std::optional<Hit> ray_hit(const core::Point3& c, double angle, const Mouth& mouth) {
  const core::Point3 d{std::cos(angle), std::sin(angle), 0};
  const core::Point3 e = mouth.second - mouth.first;
  const double den = core::plan_cross(d, e);
  if (std::fabs(den) < 1e-12) return std::nullopt;
  const core::Point3 w = mouth.first - c;
  const double t = core::plan_cross(w, e) / den;
  const double s = core::plan_cross(w, d) / den;
  if (!(t > 0) || s < -1e-9 || s > 1 + 1e-9) return std::nullopt;
  return Hit{t, mouth.first + e * std::clamp(s, 0.0, 1.0)};
}

// The outline star-shaped about c: in every direction the farthest mouth, the gaps between
// mouths bridged by straight sides; none where that does not make a simple ring round c.
std::vector<core::Point3> star_outline(const std::vector<Mouth>& mouths, const core::Point3& c) {
  std::vector<double> angles;
  for (const Mouth& mouth : mouths) {
    angles.push_back(bearing(c, mouth.first));
    angles.push_back(bearing(c, mouth.second));
  }
  // Where mouths cross, the farthest changes.
  for (std::size_t i = 0; i < mouths.size(); ++i) {
    for (std::size_t j = i + 1; j < mouths.size(); ++j) {
      const Mouth& m = mouths[i];
      const Mouth& o = mouths[j];
      if (!core::segments_cross(plan(m.first), plan(m.second), plan(o.first), plan(o.second))) {
        continue;
      }
      const core::Point3 e = m.second - m.first, f = o.second - o.first;
      const double s = core::plan_cross(o.first - m.first, f) / core::plan_cross(e, f);
      angles.push_back(bearing(c, m.first + e * s));
    }
  }
  std::sort(angles.begin(), angles.end());
  angles.erase(std::unique(angles.begin(), angles.end(),
                           [](double a, double b) { return b - a < 1e-12; }),
               angles.end());
  std::vector<core::Point3> ring;
  const std::size_t n = angles.size();
  for (std::size_t k = 0; k < n; ++k) {
    const double a0 = angles[k];
    const double a1 = k + 1 < n ? angles[k + 1] : angles[0] + 2 * std::numbers::pi;
    if (a1 - a0 < 1e-12) continue;
    const Mouth* farthest = nullptr;
    double reach = 0;
    for (const Mouth& mouth : mouths) {
      const auto hit = ray_hit(c, (a0 + a1) / 2, mouth);
      if (hit && hit->distance > reach) {
        reach = hit->distance;
        farthest = &mouth;
      }
    }
    if (farthest == nullptr) continue;
    for (const double angle : {a0, a1}) {
      const auto hit = ray_hit(c, angle, *farthest);
      // A ray through the mouth's very end may miss it by rounding: that end, then.
      const auto off = [&](const core::Point3& p) {
        return std::fabs(std::remainder(bearing(c, p) - angle, 2 * std::numbers::pi));
      };
      append(ring, hit ? hit->at
                       : (off(farthest->first) <= off(farthest->second) ? farthest->first
                                                                        : farthest->second));
    }
  }
  close(ring);
  // Each side turns anticlockwise about c by less than half a turn, or steps straight out or
  // in where the farthest mouth changes; else the ring is no star about it.
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const core::Point3 p = ring[k] - c;
    const core::Point3 q = ring[(k + 1) % ring.size()] - c;
    const double turn = core::plan_cross(p, q);
    const double scale = std::hypot(p.x, p.y) * std::hypot(q.x, q.y);
    if (turn < -1e-9 * scale || (turn <= 1e-9 * scale && core::plan_dot(p, q) <= 0)) return {};
  }
  ring = cleaned_ring(std::move(ring));
  return simple_ring(ring) ? ring : std::vector<core::Point3>{};
}

// The outline round the mouths; none where they make none with an area.
std::vector<core::Point3> outline(std::vector<Mouth> mouths, const core::Point3& node) {
  if (mouths.size() < 2) return {};
  const auto angle = [&node](const Mouth& m) { return bearing(node, (m.first + m.second) / 2); };
  std::stable_sort(mouths.begin(), mouths.end(),
                   [&](const Mouth& a, const Mouth& b) { return angle(a) < angle(b); });
  std::vector<core::Point3> ring;
  core::Point3 middle;
  for (const Mouth& mouth : mouths) {
    append(ring, mouth.first);
    append(ring, mouth.second);
    middle = middle + mouth.first + mouth.second;
  }
  close(ring);
  ring = without_repeats(std::move(ring));
  if (simple_ring(ring)) return ring;
  std::vector<core::Point3> star =
      star_outline(mouths, middle / (2.0 * static_cast<double>(mouths.size())));
  // Failing both, the mouths' hull.
  return star.empty() ? simple_outline(std::move(ring)) : star;
}

}  // namespace

void shape_nodes(SumoNetwork& network) {
  // A node one of whose edges gives no mouth (its lanes pointing no way there, or ending
  // farther than kFarthestEnd off) is left to netconvert.
  const std::unordered_map<std::string, NodeMouths> found = mouths_by_node(network, true);
  for (auto& [id, node] : network.nodes) {
    const auto entry = found.find(id);
    if (entry == found.end() || !entry->second.whole) continue;
    std::vector<Mouth> mouths;
    mouths.reserve(entry->second.mouths.size());
    for (const EdgeMouth& m : entry->second.mouths) mouths.push_back(m.mouth);
    node.shape.points = simple_outline(outline(std::move(mouths), node.position));
  }
}

void keep_outlines_simple(SumoNetwork& network) {
  for (auto& [id, node] : network.nodes) {
    if (!node.shape.points.empty()) node.shape.points = simple_outline(std::move(node.shape.points));
  }
}

}  // namespace korvane::sumo
