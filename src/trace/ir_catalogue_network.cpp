// Entries of the road network: metadata, roads, lanes, junctions, connections, objects, rules.
#include "core/geometry/overload.hpp"
#include "core/keywords/keywords.hpp"
#include "core/map/queries.hpp"
#include "support/format.hpp"
#include "trace/ir_catalogue_entries.hpp"
#include "trace/ir_words.hpp"

namespace korvane::trace {

namespace {

// Both lambdas spell out the return type because std::visit needs one common type, and the two
// link structs differ.
LinkEntry link_entry(const core::LinkTarget& target) {
  return std::visit(
      core::Overload{
          [](const core::RoadEndpoint& end) -> LinkEntry {
            return RoadEndLink{end.road.str(), std::string(ir_word(end.end))};
          },
          [](const core::JunctionId& junction) -> LinkEntry {
            return JunctionLink{junction.str()};
          },
      },
      target);
}

// An absent link stays empty and is written as null. The dereferenced target matches the overload
// above exactly, so this call does not recurse.
std::optional<LinkEntry> link_entry(const std::optional<core::LinkTarget>& target) {
  if (!target) return std::nullopt;
  return link_entry(*target);
}

// No limit gives an empty value, not 0, so a reader can tell an unrestricted entry from a limit of
// zero. The number is passed on without conversion.
std::optional<double> speed(const std::optional<core::SpeedLimit>& limit) {
  if (!limit) return std::nullopt;
  return limit->value;
}

EndpointEntry endpoint_entry(const core::LaneEndpoint& endpoint) {
  return {endpoint.lane.str(), std::string(ir_word(endpoint.end))};
}

}  // namespace

MetadataEntry metadata_entry(const core::MapMetadata& metadata) {
  return {metadata.name,
          {metadata.origin.latitude, metadata.origin.longitude, metadata.origin.altitude},
          std::string(ir_word(metadata.projection)),
          std::string(ir_word(metadata.handedness))};
}

// Starts from an empty entry and fills it field by field, since several fields are set only when
// the road has something to put there. Sections, pavement and structure spans are appended in the
// road's own order, which the written lists keep.
RoadEntry road_entry(const core::Road& road) {
  RoadEntry entry;
  entry.id = road.id.str();
  entry.name = road.name;
  entry.type = ir_word(road.road_type);
  entry.junction = id_text(road.junction);
  entry.sections.reserve(road.sections.size());
  for (const auto& section : road.sections) {
    entry.sections.push_back({section.station, id_texts(section.lanes)});
  }
  entry.predecessor = link_entry(road.link.predecessor);
  entry.successor = link_entry(road.link.successor);
  entry.speed_limit_mps = speed(road.speed_limit);
  for (const auto& [station, pavement] : road.pavement.spans) {
    // The flag comes from which alternative the pavement holds, the word from the same value, so
    // the two cannot disagree about their source.
    entry.pavement.push_back({station, std::holds_alternative<core::PavedSurface>(pavement),
                              std::string(core::surface_word(pavement))});
  }
  // A form without a word leaves the field empty, and the key is then left out instead of written
  // as null.
  if (const auto form = ir_word(road.form)) entry.form = std::string(*form);
  for (const auto& span : road.structure.spans) {
    entry.structures.push_back({span.structure.str(), span.from, span.to});
  }
  return entry;
}

// Filled by position in LaneEntry's field order. Section, index and ordinal are neighbouring or
// near integers, and several texts sit side by side, so a swap would compile unnoticed.
LaneEntry lane_entry(const core::Lane& lane) {
  return {lane.id.str(),
          lane.road.str(),
          lane.section,
          lane.index,
          std::string(ir_word(lane.side)),
          lane.ordinal,
          std::string(ir_word(lane.direction)),
          std::string(ir_word(lane.lane_type)),
          lane.station_range,
          speed(lane.speed_limit)};
}

JunctionEntry junction_entry(const core::Junction& junction) {
  return {junction.id.str(), junction.name, id_texts(junction.incoming_roads),
          id_texts(junction.connecting_roads), id_text(junction.interchange)};
}

ConnectionEntry connection_entry(const core::LaneConnection& connection) {
  return {connection.id.str(), endpoint_entry(connection.from), endpoint_entry(connection.to),
          id_text(connection.junction)};
}

// Code is taken only from traffic signs and structure only from barriers; for other kinds get_if
// gives null and the field stays empty. An empty code is written as null, an empty structure is
// left out.
ObjectEntry object_entry(const core::MapObject& object) {
  ObjectEntry entry;
  entry.id = object.id.str();
  entry.kind = ir_word(object.kind);
  if (const auto* sign = std::get_if<core::TrafficSignObject>(&object.kind)) entry.code = sign->code;
  entry.lanes = id_texts(object.lanes);
  if (const auto* barrier = std::get_if<core::BarrierObject>(&object.kind)) {
    entry.structure = id_text(barrier->structure);
  }
  return entry;
}

RuleEntry rule_entry(const core::Rule& rule, std::size_t position) {
  RuleEntry entry;
  // The id is made from the position passed in, so position 4 gives `rule/4`. Inserting a rule
  // ahead of others renumbers those after it, and callers must pass a different position for each
  // rule.
  entry.id = support::format("rule/{}", position);
  entry.kind = ir_word(rule);
  entry.lanes = id_texts(core::rule_lanes(rule));
  std::visit(core::Overload{
                 [&](const core::TrafficLightRule& light) {
                   // The assignment replaces the whole list, so it has to come before the stop
                   // lines are appended. Two lights and one stop line give three ids, lights
                   // first.
                   entry.objects = id_texts(light.lights);
                   for (const auto& line : light.stop_lines) entry.objects.push_back(line.str());
                 },
                 [&](const core::RightOfWayRule& priority) {
                   if (priority.stop_line) entry.objects.push_back(priority.stop_line->str());
                 },
                 [](const core::SpeedLimitRule&) {},
             },
             rule);
  return entry;
}

}  // namespace korvane::trace
