#include "osm/road_ways.hpp"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "core/geometry/poly3_profile.hpp"
#include "osm/highway_tags.hpp"
#include "osm/structure_tags.hpp"
#include "support/try.hpp"

namespace korvane::osm {

namespace {

// The node of the junction a road end links to, when that junction has one.
std::optional<OsmId> end_junction_node(const OsmBuilder& builder,
                                       const std::optional<core::LinkTarget>& target) {
  if (!target) return std::nullopt;
  const auto* junction = std::get_if<core::JunctionId>(&*target);
  if (junction == nullptr) return std::nullopt;
  const auto node = builder.junction_nodes.find(*junction);
  if (node == builder.junction_nodes.end()) return std::nullopt;
  return node->second;
}

// Structure tags and links of a piece on a structure the map holds.
void mark_structure_piece(OsmBuilder& builder, const core::Road& road,
                          const core::StructureSpan& span, OsmId way, OsmTags& tags) {
  const core::Structure* structure = builder.map.structures.get(span.structure);
  if (structure == nullptr) return;
  add_structure_tags(tags, *structure,
                     layer_at(builder.map, road.id, (span.from + span.to) / 2));
  const bool bridge = std::holds_alternative<core::Bridge>(structure->kind);
  builder.trace.link(structure->id, OsmBuilder::way_ref(way), trace::LinkRel::Merged,
                     bridge ? "bridge" : "tunnel");
  if (!bridge) return;
  for (const core::GradeSeparation* separation :
       separations_over(builder.map, road.id, span.from, span.to)) {
    builder.trace.link(separation->id, OsmBuilder::way_ref(way), trace::LinkRel::Collapsed,
                       "layer");
  }
}

// Stations this close are one (the samples hold one at each extra station, or one this near).
constexpr double kSameStation = 1e-9;

// Where the road's lanes begin: its first section's station (a road read with no lane holds
// one section over its whole length, and is drawn whole).
double lanes_begin(const core::Road& road) {
  return road.sections.empty() ? 0.0 : std::fmax(road.sections.front().station, 0.0);
}

// The reference line's samples from `begin` on, each moved aside by the road's lane offset
// there: the line its lanes are laid out from, which runs along them.
std::vector<core::CurveSample> along_lanes(const core::Road& road,
                                           std::vector<core::CurveSample> samples, double begin) {
  std::erase_if(samples,
                [&](const core::CurveSample& s) { return s.station < begin - kSameStation; });
  // Lanes that begin where the line jumps (two samples at one station, with_piece_starts) begin
  // on the piece after the jump.
  if (begin > 0 && samples.size() > 1 && samples[1].station - samples[0].station < kSameStation) {
    samples.erase(samples.begin());
  }
  for (core::CurveSample& sample : samples) {
    const double offset = core::Poly3Profile::value_at(road.lane_offset, sample.station);
    const double across = std::hypot(sample.tangent.x, sample.tangent.y);
    if (offset == 0 || !(across > 0)) continue;
    sample.point.x -= sample.tangent.y / across * offset;
    sample.point.y += sample.tangent.x / across * offset;
  }
  return samples;
}

// A jump of the reference line between two of its pieces this long or shorter is cut across:
// the way, running from the end of the piece before to the next piece's first sample past its
// start, lies no farther from the line than the jump (converters leave millimetres between
// pieces at every joint, which would double a road's nodes for nothing).
constexpr double kCutAcross = 0.1;  // metres

// Where a piece of the reference line starts farther than kCutAcross from where the one before
// ends (a read file's plan view that jumps there), the line's samples hold the end of the one
// before alone at the station both share. The piece's own start goes in after that end, at the
// same station, so that the way steps across the jump there and runs along the piece from where
// it starts, rather than cutting across to the piece's next sample.
support::Result<std::vector<core::CurveSample>, core::GeometryError> with_piece_starts(
    const core::Curve& line, std::vector<core::CurveSample> samples) {
  const auto* composite = std::get_if<core::CompositeCurve>(&line.shape);
  if (composite == nullptr || samples.empty()) return samples;
  struct Jump {
    core::Point3 from;         // where the piece before ends
    core::CurveSample start;   // the piece's start, at the joint's station
  };
  std::vector<Jump> jumps;
  double joint = 0;
  for (std::size_t k = 0; k < composite->pieces.size(); ++k) {
    const core::Curve& piece = composite->pieces[k];
    if (k > 0) {
      const core::Point3 end = core::Curve::end(composite->pieces[k - 1]);
      const core::Point3 start = core::Curve::start(piece);
      if (core::plan_distance(end, start) > kCutAcross) {
        KORVANE_TRY_ASSIGN(const core::Point3 tangent, core::Curve::start_tangent(piece));
        jumps.push_back({end, {joint, start, tangent}});
      }
    }
    joint += core::Curve::length(piece);
  }
  if (jumps.empty()) return samples;
  std::vector<core::CurveSample> out;
  out.reserve(samples.size() + jumps.size());
  std::size_t next = 0;
  for (const Jump& jump : jumps) {
    // The end of the piece before: the sample at the joint's station.
    const std::size_t end = nearest_sample(samples, jump.start.station);
    if (end < next || core::plan_distance(samples[end].point, jump.from) > core::kCompositeGap) {
      continue;
    }
    out.insert(out.end(), samples.begin() + static_cast<std::ptrdiff_t>(next),
               samples.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    out.push_back({samples[end].station, jump.start.point, jump.start.tangent});
    next = end + 1;
  }
  out.insert(out.end(), samples.begin() + static_cast<std::ptrdiff_t>(next), samples.end());
  return out;
}

// A segment whose chord is more than twice the stations it spans and longer than them by half
// a metre does not follow its samples' line: the line jumps between them.
constexpr double kJumpSlack = 0.5;

bool jumps(const core::CurveSample& a, const core::CurveSample& b) {
  const double chord = std::hypot(b.point.x - a.point.x, b.point.y - a.point.y);
  const double span = std::fabs(b.station - a.station);
  return chord > 2 * span + kJumpSlack;
}

support::Result<void, exports::ExportError> add_road(OsmBuilder& builder, const core::Road& road) {
  // A way runs where the road has lanes: none before its first section.
  const double begin = lanes_begin(road);
  const auto& spans = road.structure.spans;
  std::vector<double> stations;
  stations.reserve(2 * spans.size() + 1);
  if (begin > 0) stations.push_back(begin);
  for (const core::StructureSpan& span : spans) {
    stations.push_back(span.from);
    stations.push_back(span.to);
  }
  KORVANE_TRY_ASSIGN(std::vector<core::CurveSample> sampled,
                     core::Curve::sample_with_stations(
                         road.reference_line, builder.map.metadata.sampling.max_segment_length,
                         stations));
  KORVANE_TRY_ASSIGN(std::vector<core::CurveSample> whole,
                     with_piece_starts(road.reference_line, std::move(sampled)));
  const std::vector<core::CurveSample> samples = along_lanes(road, std::move(whole), begin);
  std::vector<OsmId> ids;
  ids.reserve(samples.size());
  for (const core::CurveSample& sample : samples) {
    KORVANE_TRY_ASSIGN(const OsmId node, builder.node_at(sample.point));
    ids.push_back(node);
  }
  if (ids.empty()) return {};
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    if (jumps(samples[i], samples[i + 1])) builder.road_jumps.emplace(ids[i], ids[i + 1]);
  }

  const std::vector<RoadPiece> pieces = cut_road_pieces(samples, spans);
  const OsmTags tags = highway_tags(builder.map, road);
  const std::optional<OsmId> front = end_junction_node(builder, road.link.predecessor);
  const std::optional<OsmId> back = end_junction_node(builder, road.link.successor);
  std::vector<OsmId> ways;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const RoadPiece& piece = pieces[i];
    std::vector<OsmId> nodes;
    nodes.reserve(piece.last - piece.first + 3);
    if (i == 0 && front) nodes.push_back(*front);
    nodes.insert(nodes.end(), ids.begin() + static_cast<std::ptrdiff_t>(piece.first),
                 ids.begin() + static_cast<std::ptrdiff_t>(piece.last) + 1);
    if (i + 1 == pieces.size() && back) nodes.push_back(*back);
    drop_repeated(nodes);
    // The step from a junction's node to the road's first sample, or from its last, crosses
    // the junction rather than running along the road.
    if (i == 0 && front && nodes.size() > 1) builder.road_jumps.emplace(nodes[0], nodes[1]);
    if (i + 1 == pieces.size() && back && nodes.size() > 1) {
      builder.road_jumps.emplace(nodes[nodes.size() - 2], nodes.back());
    }
    // A piece whose samples fall on one node is no way: OSM readers refuse a way of one node.
    if (nodes.size() < 2) continue;
    OsmTags way_tags = tags;
    const OsmId way = builder.take_id();
    if (piece.span != nullptr) mark_structure_piece(builder, road, *piece.span, way, way_tags);
    builder.document.insert(lanelet2::OsmWay{way, std::move(nodes), std::move(way_tags)});
    ways.push_back(way);
  }
  const trace::LinkRel rel = ways.size() > 1 ? trace::LinkRel::Part : trace::LinkRel::Exact;
  for (const OsmId way : ways) builder.trace.link(road.id, OsmBuilder::way_ref(way), rel);
  if (!ways.empty()) builder.road_ways.emplace(road.id, std::move(ways));
  return {};
}

}  // namespace

std::size_t nearest_sample(std::span<const core::CurveSample> samples, double station) {
  const auto after = std::lower_bound(
      samples.begin(), samples.end(), station,
      [](const core::CurveSample& s, double value) { return s.station < value; });
  if (after == samples.begin()) return 0;
  const auto index = static_cast<std::size_t>(after - samples.begin());
  if (after == samples.end()) return index - 1;
  // The earlier sample wins a tie.
  return std::fabs(samples[index - 1].station - station) <= std::fabs(after->station - station)
             ? index - 1
             : index;
}

std::vector<RoadPiece> cut_road_pieces(std::span<const core::CurveSample> samples,
                                       std::span<const core::StructureSpan> spans) {
  std::vector<RoadPiece> pieces;
  const std::size_t n = samples.size();
  std::size_t previous_end = 0;
  for (const core::StructureSpan& span : spans) {
    const std::size_t start = nearest_sample(samples, span.from);
    const std::size_t end = nearest_sample(samples, span.to);
    const std::size_t s = std::max(start, previous_end);
    if (s >= end) continue;
    if (previous_end < start) pieces.push_back({previous_end, start, nullptr});
    pieces.push_back({s, end, &span});
    previous_end = end;
  }
  if (previous_end + 1 < n) pieces.push_back({previous_end, n - 1, nullptr});
  if (pieces.empty()) pieces.push_back({0, n == 0 ? 0 : n - 1, nullptr});
  return pieces;
}

support::Result<void, exports::ExportError> add_road_ways(OsmBuilder& builder) {
  for (const core::Road& road : builder.map.roads) {
    KORVANE_TRY(builder.stop_if_asked());
    if (road.junction) continue;
    KORVANE_TRY(add_road(builder, road));
  }
  return {};
}

}  // namespace korvane::osm
