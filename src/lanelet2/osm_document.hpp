// The in-memory form of one OSM XML file: nodes, ways and relations with their tags, each
// kind in its own id space kept in the order OSM tools read a file in (OsmIdOrder).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::lanelet2 {

using OsmId = std::int64_t;

// The order of ids within a kind that OSM tools (osmium, osm2pgsql) expect of a file: the ids
// not above zero first, by their magnitude (0, -1, -2, ...), then the positive ones ascending.
// An editor's new objects (negative ids, counted down from -1) thus come in the order made.
struct OsmIdOrder {
  bool operator()(OsmId a, OsmId b) const {
    const auto rank = [](OsmId id) {
      // The magnitude, worked out without overflow for the most negative id.
      const auto magnitude = id > 0 ? static_cast<std::uint64_t>(id)
                                    : std::uint64_t{0} - static_cast<std::uint64_t>(id);
      return std::pair{id > 0, magnitude};
    };
    return rank(a) < rank(b);
  }
};

// Tags in byte order of their keys.
using OsmTags = std::map<std::string, std::string, std::less<>>;
// Tags held elsewhere, in byte order of their keys, each key once.
using OsmTagView = std::span<const std::pair<std::string_view, std::string_view>>;

struct OsmNode {
  OsmId id = 0;
  double lat = 0;  // degrees
  double lon = 0;  // degrees
  double ele = 0;  // metres; 0 writes none
  OsmTags tags;
};

struct OsmWay {
  OsmId id = 0;
  std::vector<OsmId> node_refs;  // in order; an id may repeat
  OsmTags tags;
};

enum class OsmMemberType : std::uint8_t { Node, Way, Relation };

struct OsmMember {
  OsmMemberType member_type = OsmMemberType::Node;
  OsmId ref = 0;
  std::string role;  // may be empty

  friend bool operator==(const OsmMember&, const OsmMember&) = default;
};

struct OsmRelation {
  OsmId id = 0;
  std::vector<OsmMember> members;
  OsmTags tags;
};

struct OsmDocument {
  std::map<OsmId, OsmNode, OsmIdOrder> nodes;
  std::map<OsmId, OsmWay, OsmIdOrder> ways;
  std::map<OsmId, OsmRelation, OsmIdOrder> relations;

  // Each replaces a record already under its id.
  void insert(OsmNode node) { nodes.insert_or_assign(node.id, std::move(node)); }
  void insert(OsmWay way) { ways.insert_or_assign(way.id, std::move(way)); }
  void insert(OsmRelation relation) {
    relations.insert_or_assign(relation.id, std::move(relation));
  }
};

}  // namespace korvane::lanelet2
