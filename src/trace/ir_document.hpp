// The IR document: every element of a built map by its identifier text, with what it belongs
// to and what it connects to, as plain records that own their texts. Words (types, sides,
// kinds) are kept as texts, so a document read back holds whatever its file said.
//
// Fields follow the written key order. An optional value is written either as null or left
// out, field by field (ir_catalogue_json.hpp); lists keep the map's order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "trace/generator.hpp"

namespace korvane::trace {

inline constexpr std::string_view kIrSchema = "korvane-ir/1";

struct OriginEntry {
  double latitude = 0;
  double longitude = 0;
  double altitude = 0;

  friend bool operator==(const OriginEntry&, const OriginEntry&) = default;
};

struct MetadataEntry {
  std::optional<std::string> name;  // null when none
  OriginEntry origin;
  std::string projection;
  std::string handedness;

  friend bool operator==(const MetadataEntry&, const MetadataEntry&) = default;
};

struct SectionEntry {
  double station = 0;
  std::vector<std::string> lanes;

  friend bool operator==(const SectionEntry&, const SectionEntry&) = default;
};

// A road continuing into one end of another road.
struct RoadEndLink {
  std::string road;
  std::string end;

  friend bool operator==(const RoadEndLink&, const RoadEndLink&) = default;
};

// A road continuing into a junction.
struct JunctionLink {
  std::string junction;

  friend bool operator==(const JunctionLink&, const JunctionLink&) = default;
};

// Written without a tag: the keys tell the two apart.
using LinkEntry = std::variant<RoadEndLink, JunctionLink>;

struct PavementEntry {
  double station = 0;
  bool paved = true;
  std::string surface;

  friend bool operator==(const PavementEntry&, const PavementEntry&) = default;
};

struct StructureSpanEntry {
  std::string structure;
  double from = 0;
  double to = 0;

  friend bool operator==(const StructureSpanEntry&, const StructureSpanEntry&) = default;
};

struct RoadEntry {
  std::string id;
  std::optional<std::string> name;        // null when none
  std::string type;
  std::optional<std::string> junction;    // null when none
  std::vector<SectionEntry> sections;
  std::optional<LinkEntry> predecessor;   // null when none
  std::optional<LinkEntry> successor;     // null when none
  std::optional<double> speed_limit_mps;  // null when none
  std::vector<PavementEntry> pavement;    // left out when empty
  std::optional<std::string> form;        // left out when none
  std::vector<StructureSpanEntry> structures;  // left out when empty

  friend bool operator==(const RoadEntry&, const RoadEntry&) = default;
};

struct LaneEntry {
  std::string id;
  std::string road;
  std::uint64_t section = 0;
  std::uint64_t index = 0;
  std::string side;
  std::uint64_t ordinal = 0;
  std::string direction;
  std::string type;
  std::pair<double, double> station_range;
  std::optional<double> speed_limit_mps;  // null when none

  friend bool operator==(const LaneEntry&, const LaneEntry&) = default;
};

struct JunctionEntry {
  std::string id;
  std::optional<std::string> name;  // null when none
  std::vector<std::string> incoming;
  std::vector<std::string> connecting;
  std::optional<std::string> interchange;  // left out when none

  friend bool operator==(const JunctionEntry&, const JunctionEntry&) = default;
};

struct EndpointEntry {
  std::string lane;
  std::string end;

  friend bool operator==(const EndpointEntry&, const EndpointEntry&) = default;
};

struct ConnectionEntry {
  std::string id;
  EndpointEntry from;
  EndpointEntry to;
  std::optional<std::string> junction;  // null when none

  friend bool operator==(const ConnectionEntry&, const ConnectionEntry&) = default;
};

struct ObjectEntry {
  std::string id;
  std::string kind;
  std::optional<std::string> code;  // null when none
  std::vector<std::string> lanes;
  std::optional<std::string> structure;  // left out when none

  friend bool operator==(const ObjectEntry&, const ObjectEntry&) = default;
};

struct RuleEntry {
  std::string id;
  std::string kind;
  std::vector<std::string> lanes;
  std::vector<std::string> objects;

  friend bool operator==(const RuleEntry&, const RuleEntry&) = default;
};

struct BuildingEntry {
  std::string id;
  std::string kind;
  std::vector<std::string> parts;
  std::optional<std::string> frontage;  // null when none

  friend bool operator==(const BuildingEntry&, const BuildingEntry&) = default;
};

struct SiteEntry {
  std::string id;
  std::optional<std::string> name;  // null when none
  std::string kind;
  std::vector<std::string> land_covers;
  std::vector<std::string> surfaces;
  std::vector<std::string> roads;

  friend bool operator==(const SiteEntry&, const SiteEntry&) = default;
};

struct TinSurfaceEntry {
  std::string id;
  std::optional<std::string> site;  // null when none
  std::vector<std::string> breaklines;
  std::uint64_t nodes = 0;
  std::uint64_t triangles = 0;

  friend bool operator==(const TinSurfaceEntry&, const TinSurfaceEntry&) = default;
};

struct TinBreaklineEntry {
  std::string id;
  std::string surface;
  std::string kind;

  friend bool operator==(const TinBreaklineEntry&, const TinBreaklineEntry&) = default;
};

struct LandCoverEntry {
  std::string id;
  std::optional<std::string> site;  // null when none
  std::string kind;
  std::optional<std::string> draped_on;  // null when none

  friend bool operator==(const LandCoverEntry&, const LandCoverEntry&) = default;
};

struct SpanEntry {
  std::string road;
  double from = 0;
  double to = 0;

  friend bool operator==(const SpanEntry&, const SpanEntry&) = default;
};

struct StructureEntry {
  std::string id;
  std::optional<std::string> name;  // null when none
  std::string kind;
  std::string form;
  std::vector<SpanEntry> carries;
  std::optional<std::string> site;  // null when none

  friend bool operator==(const StructureEntry&, const StructureEntry&) = default;
};

struct GradeSeparationEntry {
  std::string id;
  SpanEntry over;
  std::string under;
  std::string via;

  friend bool operator==(const GradeSeparationEntry&, const GradeSeparationEntry&) = default;
};

struct InterchangeEntry {
  std::string id;
  std::optional<std::string> name;  // null when none
  std::string kind;
  std::vector<std::string> junctions;
  std::vector<std::string> roads;
  std::vector<std::string> structures;

  friend bool operator==(const InterchangeEntry&, const InterchangeEntry&) = default;
};

// The fingerprinted part of the document. The seven lists from `sites` on are left out of
// the text when empty; the others are always written.
struct IrCatalogue {
  MetadataEntry metadata;
  std::vector<RoadEntry> roads;
  std::vector<LaneEntry> lanes;
  std::vector<JunctionEntry> junctions;
  std::vector<ConnectionEntry> connections;
  std::vector<ObjectEntry> objects;
  std::vector<RuleEntry> rules;
  std::vector<BuildingEntry> buildings;
  std::vector<SiteEntry> sites;
  std::vector<TinSurfaceEntry> tin_surfaces;
  std::vector<TinBreaklineEntry> tin_breaklines;
  std::vector<LandCoverEntry> land_covers;
  std::vector<StructureEntry> structures;
  std::vector<GradeSeparationEntry> grade_separations;
  std::vector<InterchangeEntry> interchanges;
  std::string geometry;  // the geometry digest

  friend bool operator==(const IrCatalogue&, const IrCatalogue&) = default;
};

// The dump: schema, generator and fingerprint, then the catalogue's keys in the same object.
struct IrDocument {
  std::string schema;
  Generator generator;
  std::string fingerprint;
  IrCatalogue catalogue;

  friend bool operator==(const IrDocument&, const IrDocument&) = default;
};

}  // namespace korvane::trace
