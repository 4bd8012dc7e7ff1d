/*
 * Gathers the stations a road's frames are sampled at, and makes the frames of linked road ends
 * agree. Links in the description are first grouped into nodes of road ends; the nodes are then
 * used to overwrite left vectors in the builder's frames, which must already be there. Only the
 * first or last sample of a member road is changed, and only its left vector.
 */
#include "core/builder/fitting/road_frames.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>

#include "core/geometry/curve.hpp"
#include "core/geometry/frame_stations.hpp"
#include "support/fault.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

const LinkSpec& link_at(const RoadEntry& road, End end) {
  return end == End::Start ? road.predecessor : road.successor;
}

std::size_t end_sample(const RoadFrames& frames, End end) {
  // Without a sample, the unsigned size() - 1 would wrap round to a huge position.
  KORVANE_ASSERT(!frames.empty(), "a road's frames hold at least one sample");
  return end == End::Start ? 0 : frames.size() - 1;
}

}  // namespace

support::Result<std::vector<double>, GeometryError> collect_frame_stations(
    const RoadEntry& road, std::span<const double> span_stations, double step) {
  std::vector<double> stations;
  const auto& sections = road.spec.cross_sections;
  for (const SectionSpec& section : sections) stations.push_back(section.station);
  stations.insert(stations.end(), span_stations.begin(), span_stations.end());
  for (const SectionSpec& section : sections) {
    for (const LaneSpec& lane : section.lanes) {
      for (const HeightKnot& knot : lane.height.knots) stations.push_back(knot.station);
    }
  }
  const double length = Curve::length(road.spec.reference_line);
  for (const SectionSpec& section : sections) {
    for (const LaneSpec& lane : section.lanes) {
      KORVANE_TRY(append_width_stations(lane.width, step, length, stations));
    }
  }
  KORVANE_TRY_ASSIGN(const Poly3Profile banking, Poly3Profile::make(road.spec.superelevation));
  KORVANE_TRY(append_banking_stations(banking, step, length, stations));
  return stations;
}

support::Result<std::vector<double>, GeometryError> collect_frame_stations(
    const MapDescription& description, const RoadEntry& road) {
  std::vector<double> spans;
  for (const StructureSpec& structure : description.structures) {
    for (const RoadSpan& span : structure.spans) {
      if (span.road != road.id) continue;
      spans.push_back(span.from);
      spans.push_back(span.to);
    }
  }
  return collect_frame_stations(road, spans, description.metadata.sampling.max_segment_length);
}

std::vector<JointNode> collect_joint_nodes(const MapDescription& description) {
  std::vector<JointNode> nodes;
  // Each road end's node number.
  std::unordered_map<RoadId, std::array<std::optional<std::size_t>, 2>> node_of;
  auto slot = [&](const RoadEndpoint& end) -> std::optional<std::size_t>& {
    return node_of[end.road][static_cast<std::size_t>(end.end)];
  };
  for (const RoadEntry& road : description.roads) {
    for (const End end : {End::Start, End::End}) {
      const LinkSpec& link = link_at(road, end);
      // An end with no link, or one linked to a junction, starts nothing here, but another road's
      // link can still bring it into a node.
      const auto* target = link ? std::get_if<RoadEndpoint>(&*link) : nullptr;
      if (!target) continue;
      const RoadEndpoint here{road.id, end};
      const RoadEndpoint other = *target;
      const std::optional<std::size_t> n_here = slot(here);
      const std::optional<std::size_t> n_other = slot(other);
      // If A's end links to B's start and B's start links back, the first visit makes node 0 with
      // both; on the second both slots hold 0, no branch applies, and neither is listed twice.
      if (!n_here && !n_other) {
        slot(here) = nodes.size();
        slot(other) = nodes.size();
        nodes.push_back(JointNode{{here, other}});
      } else if (n_here && !n_other) {
        nodes[*n_here].members.push_back(other);
        slot(other) = *n_here;
      } else if (!n_here && n_other) {
        nodes[*n_other].members.push_back(here);
        slot(here) = *n_other;
      } else if (*n_here != *n_other) {
        std::vector<RoadEndpoint> moved = std::move(nodes[*n_other].members);
        // The emptied node keeps its place, since erasing it would shift the numbers stored in
        // node_of. With nodes 0 {A, B} and 1 {C, D}, a link from D to B moves A and B into node 1
        // and leaves 0 empty.
        nodes[*n_other].members.clear();
        for (RoadEndpoint& member : moved) {
          slot(member) = *n_here;
          nodes[*n_here].members.push_back(std::move(member));
        }
      }
    }
  }
  return nodes;
}

Point3 road_end_tangent(const MapBuilder& builder, const RoadEndpoint& end) {
  const RoadFrames& frames = road_frames(builder, end.road);
  return frames.samples[end_sample(frames, end.end)].tangent;
}

void agree_node_frames(MapBuilder& builder, const std::vector<JointNode>& nodes) {
  for (const JointNode& node : nodes) {
    const auto& members = node.members;
    if (members.size() < 2) continue;
    const Point3 t0 = road_end_tangent(builder, members.front());
    std::vector<double> signs;
    std::vector<Point3> lefts;
    signs.reserve(members.size());
    lefts.reserve(members.size());
    for (const RoadEndpoint& member : members) {
      // Roads may meet head to head, with opposite tangents and so opposite lefts. The sign turns
      // each left to the first member's direction before they are combined.
      const double sign = dot(road_end_tangent(builder, member), t0) < 0 ? -1.0 : 1.0;
      const RoadFrames& frames = road_frames(builder, member.road);
      signs.push_back(sign);
      lefts.push_back(sign * frames.left[end_sample(frames, member.end)]);
    }
    Point3 common = lefts[0];
    if (members.size() == 2) {
      // For unit lefts this sum has a projection of exactly 1 on each of them, so offsets across
      // either road keep their width. At 60 degrees apart the dot product is 0.5 and the common
      // vector is 1.732 / 1.5 = 1.155 long. It grows without bound as the lefts near opposite, so
      // at a denominator of 0.1 or less, as with three or more members, the first left is used.
      const double denominator = 1 + dot(lefts[0], lefts[1]);
      if (denominator > 0.1) common = (lefts[0] + lefts[1]) / denominator;
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
      RoadFrames& frames = road_frames_mut(builder, members[i].road);
      // The same sign turns the common vector back into the member's own direction.
      frames.left[end_sample(frames, members[i].end)] = signs[i] * common;
    }
  }
}

}  // namespace korvane::core
