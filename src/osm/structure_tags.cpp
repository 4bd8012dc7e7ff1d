/*
 * Works out the OSM layer of a road on a bridge or in a tunnel and writes it, with the structure's
 * kind and name, as tags. layer_at finds the span holding a station, takes the crossings on it
 * from separations_over and calls itself on the roads below, so a bridge's layer is built up from
 * the lowest road. The tag functions take a finished layer from their caller and look nothing up
 * in the map.
 */
#include "osm/structure_tags.hpp"

#include <algorithm>
#include <string>
#include <variant>

#include "support/number.hpp"

namespace korvane::osm {

namespace {

// A station within this of a span's ends lies on the span.
constexpr double kSpanTolerance = 1e-6;
// Bridges below the first followed at most.
constexpr int kMaxLayerDepth = 7;

std::string layer_text(std::int64_t layer) {
  std::string out;
  support::append_int(out, layer);
  return out;
}

}  // namespace

std::vector<const core::GradeSeparation*> separations_over(const core::Map& map,
                                                           const core::RoadId& road,
                                                           double from, double to) {
  std::vector<const core::GradeSeparation*> out;
  for (const core::GradeSeparation& separation : map.grade_separations) {
    const core::RoadSpan& over = separation.over;
    // Spans that only touch do not count: for 100 to 150, an upper span of 80 to 100 fails and one
    // of 80 to 101 passes.
    if (over.road == road && over.from < to && over.to > from) out.push_back(&separation);
  }
  return out;
}

std::int64_t layer_at(const core::Map& map, const core::RoadId& road_id, double station,
                      int depth) {
  const core::Road* road = map.roads.get(road_id);
  if (road == nullptr) return 0;
  const auto& spans = road->structure.spans;
  const auto span = std::find_if(spans.begin(), spans.end(), [&](const core::StructureSpan& s) {
    return s.from - kSpanTolerance <= station && station <= s.to + kSpanTolerance;
  });
  if (span == spans.end()) return 0;
  const core::Structure* structure = map.structures.get(span->structure);
  if (structure == nullptr) return 0;
  if (std::holds_alternative<core::Tunnel>(structure->kind)) return -1;
  // Keeps crossings that lead back to a road already visited from recursing without end: a bridge
  // reached at depth 8 answers 1, so no layer exceeds 9.
  if (depth > kMaxLayerDepth) return 1;
  std::optional<std::int64_t> highest;
  for (const core::GradeSeparation* separation :
       separations_over(map, road_id, span->from, span->to)) {
    const auto* under = std::get_if<core::RoadSpan>(&separation->under);
    if (under == nullptr) continue;
    const std::int64_t below =
        layer_at(map, under->road, (under->from + under->to) / 2, depth + 1);
    if (!highest || below > *highest) highest = below;
  }
  // Ground (0) or a tunnel (-1) below gives 1, as does a bridge with no road under it; over a
  // bridge at layer 1 the result is 2.
  if (!highest || *highest <= 0) return 1;
  return *highest + 1;
}

std::int64_t structure_layer(const core::Map& map, const core::Structure& structure,
                             std::int64_t none) {
  std::optional<std::int64_t> highest;
  for (const core::RoadSpan& span : structure.carries) {
    const std::int64_t layer = layer_at(map, span.road, (span.from + span.to) / 2);
    if (!highest || layer > *highest) highest = layer;
  }
  return highest.value_or(none);
}

void add_structure_tags(OsmTags& tags, const core::Structure& structure, std::int64_t layer) {
  const auto* bridge = std::get_if<core::Bridge>(&structure.kind);
  const std::string key = bridge != nullptr ? "bridge" : "tunnel";
  tags.insert_or_assign(key, bridge != nullptr && bridge->form == core::BridgeForm::Viaduct
                                 ? "viaduct"
                                 : "yes");
  if (layer != 0) tags.insert_or_assign("layer", layer_text(layer));
  // The structure's name has its own key, so a name tag the road piece already carries is kept.
  if (structure.name) tags.insert_or_assign(key + ":name", *structure.name);
}

OsmTags structure_tags(const core::Structure& structure, std::int64_t layer) {
  OsmTags tags;
  add_structure_tags(tags, structure, layer);
  return tags;
}

OsmTags deck_tags(const core::Structure& structure, std::int64_t layer) {
  OsmTags tags;
  tags.emplace("man_made", "bridge");
  if (structure.name) tags.emplace("name", *structure.name);
  if (layer != 0) tags.emplace("layer", layer_text(layer));
  return tags;
}

}  // namespace korvane::osm
