/*
 * Turns the layers of a map into records of one OsmDocument, then checks the references between
 * those records. Nodes, ways and relations are all inserted before the checks run, because a
 * relation may name another that is inserted later. The builders for single primitives do not look
 * at the rest of the map, so a caller can pair them with its own lookup, as the stream writer
 * does. Problems are gathered as texts beside the document and do not end the work; a cancellation
 * does.
 */
#include "lanelet2/osm_conversion.hpp"

#include <type_traits>
#include <utility>

#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::lanelet2 {

namespace {

using support::format;

// The attributes, a copy taken for the record, become its tags as they are.
OsmTags tags_of(AttributeMap attributes) {
  // The function can return its argument unchanged only while both names stand for one type; if
  // they part, the build stops here.
  static_assert(std::is_same_v<OsmTags, AttributeMap>);
  return attributes;
}

// Whether the caller asked to stop (asked every so many elements).
bool stop(support::Cancellation* cancellation) {
  return cancellation != nullptr && cancellation->stop_requested();
}

// Attributes and points are read one after the other, each under its own lock, not as one
// snapshot. Point ids are atomics, so reading them inside the points lock takes no second lock.
template <class Path>
OsmWay way_of(const Path& path) {
  OsmWay way{path.id(), {}, tags_of(path.attributes())};
  // A handle held inverted is written in the stored order.
  path.record().points.with_read([&](const std::vector<LaneletPoint>& points) {
    way.node_refs.reserve(points.size());
    for (const LaneletPoint& point : points) way.node_refs.push_back(point.id());
  });
  return way;
}

void add_element_members(const std::vector<RegulatoryElement>& elements, OsmRelation& relation) {
  for (const RegulatoryElement& element : elements) {
    relation.members.push_back({OsmMemberType::Relation, element.id(), "regulatory_element"});
  }
}

void nodes_from_points(const LaneletMap& map, const geo::Projector& projector, OsmConversion& out,
                       support::Cancellation* cancellation) {
  for (const LaneletPoint& point : layer_handles<LaneletPoint>(map, Layer::Points)) {
    if (stop(cancellation)) return;
    auto node = osm_node_of(point, projector);
    if (!node) {
      // A refused point gets no node, so a way that names it is reported as well by check_ways.
      // The loop goes on, to gather the problems of the remaining points.
      out.errors.push_back(std::move(node).error());
      continue;
    }
    out.document.insert(std::move(node).value());
  }
}

// Line strings and polygons share the document's way ids. Polygons go in second and insert
// replaces, so under a common id the polygon is the one that stays.
void ways_from_paths(const LaneletMap& map, OsmConversion& out,
                     support::Cancellation* cancellation) {
  for (const LineString& line : layer_handles<LineString>(map, Layer::LineStrings)) {
    if (stop(cancellation)) return;
    out.document.insert(osm_way_of(line));
  }
  for (const Polygon& polygon : layer_handles<Polygon>(map, Layer::Polygons)) {
    out.document.insert(osm_way_of(polygon));
  }
}

void relations_from_lanelets(const LaneletMap& map, OsmConversion& out,
                             support::Cancellation* cancellation) {
  for (const Lanelet& lanelet : layer_handles<Lanelet>(map, Layer::Lanelets)) {
    if (stop(cancellation)) return;
    out.document.insert(osm_relation_of(lanelet));
  }
}

void relations_from_areas(const LaneletMap& map, OsmConversion& out) {
  for (const Area& area : layer_handles<Area>(map, Layer::Areas)) {
    out.document.insert(osm_relation_of(area));
  }
}

void relations_from_regulatory_elements(const LaneletMap& map, OsmConversion& out,
                                        support::Cancellation* cancellation) {
  for (const auto& element : layer_handles<RegulatoryElement>(map, Layer::RegulatoryElements)) {
    if (stop(cancellation)) return;
    out.document.insert(osm_relation_of(element, out.errors));
  }
}

// Reports missing nodes but leaves the way as it is: with nodes 1 and 3 present, a way over 1, 2,
// 3 adds one text and keeps all three references.
void check_ways(OsmConversion& out, support::Cancellation* cancellation) {
  const auto has_node = [&](OsmId ref) { return out.document.nodes.contains(ref); };
  for (const auto& [id, way] : out.document.ways) {
    if (stop(cancellation)) return;
    check_way_nodes(way, has_node, out.errors);
  }
}

bool member_exists(const OsmDocument& document, const OsmMember& member) {
  switch (member.member_type) {
    case OsmMemberType::Node: return document.nodes.contains(member.ref);
    case OsmMemberType::Way: return document.ways.contains(member.ref);
    case OsmMemberType::Relation: return document.relations.contains(member.ref);
  }
  // Reached only by a value outside the three enumerators; such a member counts as absent.
  return false;
}

// Needs every relation inserted first, so that a member may name a relation of any kind or id.
// Only member lists change during the loop, never the map's keys, so a relation left without
// members still counts as present for the others.
void check_relations(OsmConversion& out, support::Cancellation* cancellation) {
  const auto exists = [&](const OsmMember& member) {
    return member_exists(out.document, member);
  };
  for (auto& [id, relation] : out.document.relations) {
    if (stop(cancellation)) return;
    keep_existing_members(relation, exists, out.errors);
  }
}

}  // namespace

support::Result<geo::GeoPoint, std::string> osm_node_position(const LaneletPoint& point,
                                                              const geo::Projector& projector) {
  return osm_node_position(point.id(), point.coordinates(), projector);
}

// Points held as handles and points given as bare values both end up here, so the same point gives
// the same text either way: its id, then the projector's message.
support::Result<geo::GeoPoint, std::string> osm_node_position(PrimitiveId id,
                                                              const Coordinates& c,
                                                              const geo::Projector& projector) {
  auto geo = projector.reverse({c.x, c.y, c.z});
  if (!geo) {
    return support::fail(
        format("Error projecting point with id {}: {}", id, geo.error().message()));
  }
  return *geo;
}

support::Result<OsmNode, std::string> osm_node_of(const LaneletPoint& point,
                                                  const geo::Projector& projector) {
  // A refused position returns from here with its text, before the attributes are copied.
  KORVANE_TRY_ASSIGN(const geo::GeoPoint geo, osm_node_position(point, projector));
  return OsmNode{point.id(), geo.latitude, geo.longitude, geo.altitude,
                 tags_of(point.attributes())};
}

OsmWay osm_way_of(const LineString& line) { return way_of(line); }

OsmWay osm_way_of(const Polygon& polygon) {
  OsmWay way = way_of(polygon);
  // An area tag the polygon already carries wins: "no" stays "no", and only a missing tag becomes
  // "true".
  way.tags.try_emplace("area", "true");
  return way;
}

OsmRelation osm_relation_of(const Lanelet& lanelet) {
  OsmRelation relation{lanelet.id(), {}, tags_of(lanelet.attributes())};
  relation.members.push_back({OsmMemberType::Way, lanelet.left_bound().id(), "left"});
  relation.members.push_back({OsmMemberType::Way, lanelet.right_bound().id(), "right"});
  // Only a centre line that carries an id; none is computed here.
  const std::optional<LineString> centre = lanelet.cached_centerline();
  // Id 0 means no id has been given yet, so there is no way to name. Adding a lanelet does not add
  // its centre line, so a line with an id that was never added itself passes here and is dropped
  // later by keep_existing_members, with a text.
  if (centre && centre->id() != 0) {
    relation.members.push_back({OsmMemberType::Way, centre->id(), "centerline"});
  }
  add_element_members(lanelet.regulatory_elements(), relation);
  // Unlike the polygon's area tag, this one replaces any value the attributes held, so the
  // relation's type always matches the kind of primitive it came from.
  relation.tags.insert_or_assign("type", "lanelet");
  return relation;
}

OsmRelation osm_relation_of(const Area& area) {
  OsmRelation relation{area.id(), {}, tags_of(area.attributes())};
  for (const LineString& line : area.outer_bound_chain().in_order()) {
    relation.members.push_back({OsmMemberType::Way, line.id(), "outer"});
  }
  for (const BoundChain& chain : area.inner_bound_chains()) {
    for (const LineString& line : chain.in_order()) {
      relation.members.push_back({OsmMemberType::Way, line.id(), "inner"});
    }
  }
  add_element_members(area.regulatory_elements(), relation);
  relation.tags.insert_or_assign("type", "multipolygon");
  return relation;
}

OsmRelation osm_relation_of(const RegulatoryElement& element, std::vector<std::string>& errors) {
  OsmRelation relation{element.id(), {}, tags_of(element.attributes())};
  for (const auto& [role, parameters] : element.parameters()) {
    for (const ElementParameter& parameter : parameters) {
      // Stays empty only when a lanelet or area reference can no longer be locked. Points, line
      // strings and polygons are owned by the parameter itself, so they give a member in every
      // case.
      std::optional<OsmMember> member;
      if (const auto* point = std::get_if<LaneletPoint>(&parameter)) {
        member = OsmMember{OsmMemberType::Node, point->id(), role};
      } else if (const auto* line = std::get_if<LineString>(&parameter)) {
        member = OsmMember{OsmMemberType::Way, line->id(), role};
      } else if (const auto* polygon = std::get_if<Polygon>(&parameter)) {
        member = OsmMember{OsmMemberType::Way, polygon->id(), role};
      } else if (const auto* lanelet = std::get_if<LaneletRef>(&parameter)) {
        if (auto held = lanelet->lock()) {
          member = OsmMember{OsmMemberType::Relation, held->id(), role};
        }
      } else if (auto held = std::get<AreaRef>(parameter).lock()) {
        member = OsmMember{OsmMemberType::Relation, held->id(), role};
      }
      if (member) {
        relation.members.push_back(std::move(*member));
      } else {
        errors.push_back(format(
            "Regulatory element {} has a lanelet/area that is not in the map!", element.id()));
      }
    }
  }
  relation.tags.insert_or_assign("type", "regulatory_element");
  return relation;
}

void check_way_nodes(const OsmWay& way, const std::function<bool(OsmId)>& has_node,
                     std::vector<std::string>& errors) {
  // Each occurrence is checked by itself: a way that starts and ends at the same missing node adds
  // two texts.
  for (OsmId ref : way.node_refs) {
    if (!has_node(ref)) errors.emplace_back("Way has a point that is not in the map!");
  }
}

void keep_existing_members(OsmRelation& relation,
                           const std::function<bool(const OsmMember&)>& exists,
                           std::vector<std::string>& errors) {
  // Members are moved to a new list, which keeps their order and leaves a rejected one intact for
  // its text. Members 4, 9, 6 with 9 missing become 4, 6 and one text that names 9.
  std::vector<OsmMember> kept;
  kept.reserve(relation.members.size());
  for (OsmMember& member : relation.members) {
    if (exists(member)) {
      kept.push_back(std::move(member));
    } else {
      errors.push_back(format(
          "Error writing primitive {}: Relation has a member with id {} that is not in the map!",
          relation.id, member.ref));
    }
  }
  relation.members = std::move(kept);
}

OsmConversion lanelet_map_to_osm(const LaneletMap& map, const geo::Projector& projector,
                                 support::Cancellation* cancellation) {
  // The order of these steps is also the order of the texts in errors. Both checks must stay last,
  // since they look references up in the finished maps.
  OsmConversion out;
  nodes_from_points(map, projector, out, cancellation);
  ways_from_paths(map, out, cancellation);
  relations_from_lanelets(map, out, cancellation);
  relations_from_areas(map, out);
  relations_from_regulatory_elements(map, out, cancellation);
  check_ways(out, cancellation);
  check_relations(out, cancellation);
  return out;
}

}  // namespace korvane::lanelet2
