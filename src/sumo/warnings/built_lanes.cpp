#include "sumo/warnings/built_lanes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "export/shape_folds.hpp"
#include "export/short_lanes.hpp"
#include "sumo/connection_ends.hpp"
#include "sumo/polyline_measures.hpp"

namespace korvane::sumo {

namespace {

// A lane is named where it is built more than exports::kNamedLoss off its length, and more
// than exports::kNamedShare of it, less this, metres.
constexpr double kNamedMargin = 0.5;

}  // namespace

double BuiltLane::line() const { return std::max(length - written_off - cut, 0.0); }

std::vector<std::vector<BuiltLane>> built_lanes(const SumoNetwork& network) {
  std::vector<std::vector<BuiltLane>> out;
  out.reserve(network.edges.size());
  for (std::size_t e = 0; e < network.edges.size(); ++e) {
    const SumoEdge& edge = network.edges[e];
    std::vector<BuiltLane>& lanes = out.emplace_back();
    double sum = 0;
    for (std::size_t l = 0; l < edge.lanes.size(); ++l) {
      const SumoLane& lane = edge.lanes[l];
      const LaneSlot slot{e, l};
      const double plan = plan_length(lane.shape);
      const double length = plan + lane.written_off;
      const double written =
          plan_length(core::Polyline3{exports::merged_line(lane.shape.points)});
      BuiltLane built{&lane, length, std::max(length - written, 0.0),
                      std::min(node_cut(network, slot, false) + node_cut(network, slot, true),
                               written),
                      1, 0};
      if (plan > 0) built.slope = std::max(length_3d(lane.shape) / plan, 1.0);
      sum += built.line_3d();
      lanes.push_back(built);
    }
    for (BuiltLane& lane : lanes) lane.driven = sum / static_cast<double>(lanes.size());
  }
  return out;
}

bool built_off(double built, double length) {
  return std::fabs(built - length) >
         std::max(exports::kNamedLoss, exports::kNamedShare * length) - kNamedMargin;
}

}  // namespace korvane::sumo
