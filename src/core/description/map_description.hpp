// The editable description of a generated map, and the operations that change it.
//
// Every operation checks what it is given before it stores anything: a refused call leaves
// the description as it was (the road and junction counters aside, as noted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/description/connection_desc.hpp"
#include "core/description/interchange_record.hpp"
#include "core/description/lane_ref.hpp"
#include "core/description/map_edit_error.hpp"
#include "core/description/object_desc.hpp"
#include "core/description/road_desc.hpp"
#include "core/description/rule_desc.hpp"
#include "core/description/structure_desc.hpp"
#include "core/ids/id.hpp"
#include "core/map/metadata.hpp"
#include "core/map/road.hpp"
#include "support/page_containers.hpp"
#include "support/result.hpp"

namespace korvane::core {

// What a road end continues into: absent, another road's end, or a junction.
using LinkSpec = std::optional<LinkTarget>;

struct RoadEntry {
  RoadSpec spec;
  LinkSpec predecessor;  // at the road's start
  LinkSpec successor;    // at the road's end
  RoadId id;

  friend bool operator==(const RoadEntry&, const RoadEntry&) = default;
};

// The description's lists and indexes grow one record at a time: their large blocks are
// whole pages of their own (support/page_containers.hpp), so that the blocks they outgrow do
// not change how the C allocator serves the build's and the exports' large blocks.
template <class T>
using DescriptionList = support::PageVector<T>;
template <class Key>
using DescriptionIndex = support::PageHashMap<Key, std::size_t>;

// One movement a `connect` made, as the lanes' identifiers.
using LanePair = std::pair<LaneId, LaneId>;

struct MapDescription {
  DescriptionList<RoadEntry> roads;
  DescriptionList<JunctionSpec> junctions;
  DescriptionList<ConnectionSpec> connections;
  DescriptionList<ObjectEntry> objects;
  DescriptionList<RuleSpec> rules;
  DescriptionList<StructureSpec> structures;
  DescriptionList<InterchangeRecord> interchanges;
  MapMetadata metadata;
  DescriptionIndex<RoadId> road_index;
  DescriptionIndex<JunctionId> junction_index;
  DescriptionIndex<ObjectId> object_index;
  std::uint64_t next_road_number = 0;      // names unnamed roads r0, r1, ...
  std::uint64_t next_junction_number = 0;  // names unnamed junctions j0, j1, ...

  // "road/{name}", or "road/r{n}" for an unnamed road. The number is drawn even when the
  // road is then refused as a duplicate; a road with an empty cross section draws none.
  EditResult<RoadId> add_road(RoadSpec spec);

  // "junction/{name}" or "junction/j{n}"; an existing junction is returned unchanged.
  JunctionId add_junction(std::optional<std::string> name);

  // object/stopline/{lane}/{end}: lane 1 of road/r0 at its end is object/stopline/r0_1/end.
  EditResult<ObjectId> add_stop_line(const LaneRef& lane, End end, double setback);
  // object/trafficlight/{lane}/{end}, with an empty head.
  EditResult<ObjectId> add_traffic_light(const LaneRef& lane, End end, double height,
                                         double setback);
  // object/crosswalk/{road}/{fraction}, across every lane of the road; the fraction must be
  // finite, is raised to 0 when negative, and places the crosswalk at the road's end from 1 on.
  EditResult<ObjectId> add_crosswalk(const RoadId& road, double fraction, double width);
  // "object/{name}"; refused when the description already holds it.
  EditResult<ObjectId> add_object(std::string_view name, ObjectSpec spec);

  // Appends the rule as given; the build resolves its lanes.
  void add_right_of_way(std::vector<LaneRef> right_of_way, std::vector<LaneRef> yielding,
                        std::optional<ObjectId> stop_line);

  // Joins an end of road a to an end of road b, directly or through a junction: pairs the
  // lanes of the two joined cross sections by side and rank, links the road ends and records
  // one movement per pair. Returns the movements in the order of a's lanes.
  EditResult<std::vector<LanePair>> connect(const RoadId& a, End end_a, const RoadId& b,
                                            End end_b, const std::optional<JunctionId>& junction);

  // Joins one lane to another; returns the identifier the built connection will have.
  EditResult<ConnectionId> connect_lanes(const LaneRef& from, const LaneRef& to,
                                         const std::optional<JunctionId>& junction);

  friend bool operator==(const MapDescription&, const MapDescription&) = default;
};

MapDescription new_map_description(MapMetadata metadata);

// Appends a structure; every span must name a road of the description and be a stretch of it
// (structure_spans.hpp), and there must be one.
EditResult<void> add_structure(MapDescription& description, StructureSpec spec);

bool has_road(const MapDescription& description, const RoadId& road);
bool has_junction(const MapDescription& description, const JunctionId& junction);
bool has_interchange(const MapDescription& description, const InterchangeId& interchange);

}  // namespace korvane::core
