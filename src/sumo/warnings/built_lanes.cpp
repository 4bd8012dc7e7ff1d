#include "sumo/warnings/built_lanes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "export/shape_folds.hpp"
#include "export/short_lanes.hpp"
#include "sumo/outline_lines.hpp"
#include "sumo/polyline_measures.hpp"

namespace korvane::sumo {

namespace {

// A lane is named where it is built more than exports::kNamedLoss off its length, and more
// than exports::kNamedShare of it, less this, metres.
constexpr double kNamedMargin = 0.5;

// netconvert gives an internal lane, however short its shape, this length at least, metres.
constexpr double kLeastInternalLane = 0.1;

std::span<const core::Point3> outline_of(const SumoNetwork& network, const std::string& node) {
  const auto found = network.nodes.find(node);
  if (found == network.nodes.end()) return {};
  return found->second.shape.points;
}

// Lane l of the edge as netconvert builds it, plan metres: each piece's line merged and cut
// at the outlines of its two nodes (`pieces`), and the internal lanes between the pieces, each
// taken as straight from one piece's end to the next one's start, kLeastInternalLane long at
// least (`between`).
struct BuiltLine {
  double pieces = 0;
  double between = 0;
};

BuiltLine built_line(const SumoNetwork& network, const SumoEdge& edge, std::size_t l) {
  const auto built = [&](const core::Polyline3& shape, const std::string& from,
                         const std::string& to) {
    return line_between_outlines(exports::merged_line(shape.points), outline_of(network, from),
                                 outline_of(network, to));
  };
  if (edge.pieces.empty()) {
    return {plan_length(core::Polyline3{built(edge.lanes[l].shape, edge.from, edge.to)}), 0};
  }
  BuiltLine total;
  std::optional<core::Point3> last;
  for (const EdgePiece& piece : edge.pieces) {
    if (l >= piece.lane_shapes.size()) continue;
    core::Polyline3 line{built(piece.lane_shapes[l], piece.from, piece.to)};
    if (line.points.empty()) continue;
    if (last) total.between += std::max(core::plan_distance(*last, line.points.front()),
                                        kLeastInternalLane);
    total.pieces += plan_length(line);
    last = line.points.back();
  }
  return total;
}

}  // namespace

double BuiltLane::line() const { return std::max(length - written_off - cut, 0.0); }

bool BuiltLane::built_short() const { return line() < length && built_off(line(), length); }

bool BuiltLane::built_longer() const { return line() > length && built_off(line(), length); }

std::vector<std::vector<BuiltLane>> built_lanes(const SumoNetwork& network) {
  std::vector<std::vector<BuiltLane>> out;
  out.reserve(network.edges.size());
  for (std::size_t e = 0; e < network.edges.size(); ++e) {
    const SumoEdge& edge = network.edges[e];
    std::vector<BuiltLane>& lanes = out.emplace_back();
    // SUMO drives each piece of an edge at the mean of its lanes' lines, each internal lane
    // between two pieces at its own length.
    double sum = 0;
    std::vector<double> between;
    for (std::size_t l = 0; l < edge.lanes.size(); ++l) {
      const SumoLane& lane = edge.lanes[l];
      const double plan = plan_length(lane.shape);
      const double length = plan + lane.written_off;
      const double written =
          plan_length(core::Polyline3{exports::merged_line(lane.shape.points)});
      const BuiltLine line = built_line(network, edge, l);
      BuiltLane built{&lane, length, std::max(length - written, 0.0),
                      written - line.pieces - line.between, 1, 0};
      if (plan > 0) built.slope = std::max(length_3d(lane.shape) / plan, 1.0);
      sum += line.pieces * built.slope;
      between.push_back(line.between * built.slope);
      lanes.push_back(built);
    }
    for (std::size_t l = 0; l < lanes.size(); ++l) {
      lanes[l].driven = sum / static_cast<double>(lanes.size()) + between[l];
    }
  }
  return out;
}

bool built_off(double built, double length) {
  return std::fabs(built - length) >
         std::max(exports::kNamedLoss, exports::kNamedShare * length) - kNamedMargin;
}

}  // namespace korvane::sumo
