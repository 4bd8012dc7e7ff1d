// The neighbour map of a dump, list by list. To set an entry gives it a list only when it has
// none yet; to append creates an empty entry first when needed.
#include <unordered_set>

#include "core/ids/feature_ref.hpp"
#include "trace/trace_index.hpp"

namespace korvane::trace {

namespace {

// Whether the text reads as an identifier of kind T.
template <class T>
bool is_kind(std::string_view text) {
  // False both for text that does not parse and for an identifier of another kind, so either is
  // passed over as a key.
  const auto ref = core::FeatureRef::parse(text);
  return ref && std::holds_alternative<T>(ref->value);
}

// Collects the lists under their keys. Since set never replaces, the first of several entries with
// one id wins, and the order of the calls is part of the result.
class Builder {
 public:
  void set(const std::string& key, std::vector<std::string> list) {
    map_.try_emplace(key, std::move(list));
  }
  void append(const std::string& key, const std::string& text) { map_[key].push_back(text); }
  // Gives a feature without neighbours an empty list, so that it is still found in the map.
  void create(const std::string& key) { map_.try_emplace(key); }
  NeighbourMap take() { return std::move(map_); }

 private:
  NeighbourMap map_;
};

}  // namespace

// Only keys are checked for their kind; texts inside the lists go in as they stand. For lane A on
// road R, with connection C from A to B, A gets [R, C], R gets [A], and C gets [A, B] and its
// junction if it has one.
NeighbourMap ir_neighbours(const IrCatalogue& c) {
  Builder b;
  for (const LaneEntry& lane : c.lanes) {
    if (is_kind<core::LaneId>(lane.id)) b.set(lane.id, {lane.road});
    if (is_kind<core::RoadId>(lane.road)) b.append(lane.road, lane.id);
  }
  // Must follow the lanes: an append made first would create the lane's entry, and the later set
  // would then leave out its road.
  for (const ConnectionEntry& connection : c.connections) {
    const std::string& from = connection.from.lane;
    const std::string& to = connection.to.lane;
    if (is_kind<core::LaneId>(from)) b.append(from, connection.id);
    // A connection from a lane to itself is listed once under that lane, though its own list names
    // the lane twice.
    if (to != from && is_kind<core::LaneId>(to)) b.append(to, connection.id);
    if (is_kind<core::ConnectionId>(connection.id)) {
      std::vector<std::string> list{from, to};
      if (connection.junction) list.push_back(*connection.junction);
      b.set(connection.id, std::move(list));
    }
  }
  std::unordered_set<std::string_view> roads_met;
  for (const RoadEntry& road : c.roads) {
    // Only the first entry of a road counts, so a repeated one cannot append its junction again.
    // The views point into the catalogue, which outlives the set.
    if (!is_kind<core::RoadId>(road.id) || !roads_met.insert(road.id).second) continue;
    b.create(road.id);
    if (road.junction) b.append(road.id, *road.junction);
  }
  for (const JunctionEntry& junction : c.junctions) {
    if (is_kind<core::JunctionId>(junction.id)) b.set(junction.id, junction.connecting);
  }
  for (const ObjectEntry& object : c.objects) {
    if (!is_kind<core::ObjectId>(object.id)) continue;
    std::vector<std::string> list = object.lanes;
    if (object.structure) list.push_back(*object.structure);
    b.set(object.id, std::move(list));
  }
  for (const RuleEntry& rule : c.rules) {
    if (!is_kind<core::RuleIndex>(rule.id)) continue;
    std::vector<std::string> list = rule.objects;
    list.insert(list.end(), rule.lanes.begin(), rule.lanes.end());
    b.set(rule.id, std::move(list));
  }
  for (const BuildingEntry& building : c.buildings) {
    if (is_kind<core::BuildingId>(building.id)) b.set(building.id, building.parts);
    // Runs even when the building's own id is no building identifier; a part named by two
    // buildings keeps the first.
    for (const std::string& part : building.parts) {
      if (is_kind<core::BuildingPartId>(part)) b.set(part, {building.id});
    }
  }
  for (const StructureEntry& structure : c.structures) {
    if (!is_kind<core::StructureId>(structure.id)) continue;
    std::vector<std::string> roads;
    std::unordered_set<std::string_view> met;
    for (const SpanEntry& span : structure.carries) {
      // Keeps first appearances in order: spans on R, S, R give [R, S].
      if (met.insert(span.road).second) roads.push_back(span.road);
    }
    b.set(structure.id, std::move(roads));
  }
  for (const GradeSeparationEntry& separation : c.grade_separations) {
    if (is_kind<core::GradeSeparationId>(separation.id)) {
      b.set(separation.id, {separation.over.road, separation.via});
    }
  }
  for (const InterchangeEntry& interchange : c.interchanges) {
    if (!is_kind<core::InterchangeId>(interchange.id)) continue;
    std::vector<std::string> list = interchange.junctions;
    list.insert(list.end(), interchange.roads.begin(), interchange.roads.end());
    list.insert(list.end(), interchange.structures.begin(), interchange.structures.end());
    b.set(interchange.id, std::move(list));
  }
  return b.take();
}

}  // namespace korvane::trace
