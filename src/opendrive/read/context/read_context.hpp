// The state every stage of one read works on: the map being read, its warnings and trace,
// the document, the options, and the tables from document ids to map identifiers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_options.hpp"
#include "opendrive/read/context/read_warnings.hpp"
#include "trace/export_trace.hpp"

namespace korvane::opendrive {

// A document lane: its road, its section as the map numbers them from 0 (the sections kept, in
// station order), its lane number.
struct DocumentLane {
  core::RoadId road;
  std::uint64_t section = 0;
  std::int64_t lane = 0;

  friend bool operator==(const DocumentLane&, const DocumentLane&) = default;
};

struct DocumentLaneHash {
  std::size_t operator()(const DocumentLane& key) const noexcept {
    std::size_t h = key.road.hash();
    h ^= std::hash<std::uint64_t>{}(key.section) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<std::int64_t>{}(key.lane) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
  }
};

// A road link naming a station along another road (OpenDRIVE 1.8's `elementS`) rather than an
// end: read once the roads are, at an end of that road where the station or the lanes say so
// (links/station_links.hpp), else as leading nowhere.
struct StationLink {
  core::RoadId target;
  std::string target_document_id;
  std::string station_text;  // as the file writes it
  std::optional<double> station;  // the file's, where it is a number
  std::size_t line = 0;           // of the <predecessor> or <successor>
};

// A road left out of the map whole: where the file has it, and why ("nothing of its plan
// view has length").
struct LeftOutRoad {
  std::string document_id;
  FilePlace place;
  std::string why;
};

struct ReadContext {
  // Whether the caller asks the read to stop: asked of the caller every eighth element (a
  // road's lanes take a millisecond or so to lay out, and the caller's check costs little).
  bool stop_asked() {
    if (options.cancellation == nullptr || ++elements_since_asked < 8) return false;
    elements_since_asked = 0;
    return options.cancellation->stop_requested_now();
  }

  core::Map map;
  ReadWarnings warnings;
  trace::ExportTrace trace;
  XmlRoot document;  // the <OpenDRIVE> element
  const ReadOptions& options;
  // Document road and junction ids to "road/{id}" and "junction/{id}"; a later element of
  // the same id replaces the entry.
  std::unordered_map<std::string, core::RoadId> road_ids;
  std::unordered_map<std::string, core::JunctionId> junction_ids;
  std::unordered_map<DocumentLane, core::LaneId, DocumentLaneHash> lane_ids;
  // The lanes with a lane connection into each lane; made on first use.
  std::optional<std::unordered_map<core::LaneId, std::vector<core::LaneId>>> lane_predecessors;
  // For each object id base, the first suffix not yet known to be taken (0: the bare base).
  std::unordered_map<std::string, std::uint64_t> object_id_suffixes;
  std::uint32_t elements_since_asked = 0;
  // The roads left out whole (left_out_roads.hpp): the later steps pass over their links,
  // connections, furniture and structures.
  std::unordered_map<core::RoadId, LeftOutRoad> left_out_roads;
  // Where the plan view of each road starts that does not start at s = 0 (its first piece
  // does not, or pieces of no length before it are left out): the map's stations run from
  // there, and every station the file gives along the road is the map's plus this.
  std::unordered_map<core::RoadId, double> plan_starts;
  // By the linking road, its link at its start, then at its end, that names a station.
  std::unordered_map<core::RoadId, std::array<std::optional<StationLink>, 2>> station_links;
};

// The map's station of the file's station `s` along the road (ReadContext::plan_starts).
inline double map_station(const ReadContext& context, const core::RoadId& road, double s) {
  const auto found = context.plan_starts.find(road);
  return found == context.plan_starts.end() ? s : s - found->second;
}

// The file's station of the map's station `s` along the road: map_station undone.
inline double file_station(const ReadContext& context, const core::RoadId& road, double s) {
  const auto found = context.plan_starts.find(road);
  return found == context.plan_starts.end() ? s : s + found->second;
}

}  // namespace korvane::opendrive
