/*
 * Small maps are built in memory and converted to an OSM document through a plane projector, and
 * the nodes, ways, relations and error texts that come out are compared with expected ones. A test
 * fills its map first, converts it, and then looks results up by the ids of the primitives it kept
 * handles to. Problems do not stop a conversion: they are gathered in the errors list while the
 * rest of the document is still made, so the tests on faulty maps check both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lanelet2/osm_conversion.hpp"
#include "lanelet2_fixtures.hpp"

using namespace korvane::lanelet2;
using namespace korvane::lanelet2::fixtures;
using korvane::geo::GeoPoint;
using korvane::geo::LocalPoint;
using korvane::geo::ProjectionError;
using korvane::geo::Projector;

namespace {

OsmConversion convert(const LaneletMap& map) { return lanelet_map_to_osm(map, PlaneProjector()); }

// Gives a line its own tags, for tests that need a certain type. The 0 asks for no particular id,
// so expectations read the id back from the line.
LineString line_with(std::initializer_list<XYZ> xyz, AttributeMap attributes) {
  return LineString::create(0, points(xyz), std::move(attributes));
}

// An empty result means a relation that exists but has no members left; a relation that is absent
// fails in at() instead.
std::vector<OsmMember> members_of(const OsmConversion& c, OsmId id) {
  return c.document.relations.at(id).members;
}

OsmMember way(OsmId ref, const char* role) { return {OsmMemberType::Way, ref, role}; }

OsmMember element_member(OsmId ref) {
  return {OsmMemberType::Relation, ref, "regulatory_element"};
}

}  // namespace

TEST(LaneletMapToOsm, EmptyMap) {
  const OsmConversion c = convert(LaneletMap());
  EXPECT_TRUE(c.document.nodes.empty() && c.document.ways.empty() && c.document.relations.empty());
  EXPECT_TRUE(c.errors.empty());
}

TEST(LaneletMapToOsm, NodesWaysAndTags) {
  LaneletMap map;
  // The tag named "ele" is there to show that it stays apart from the elevation: z 520 ends in the
  // node's ele field, while the tag keeps its value "x". The plane projector gives x as longitude
  // and y as latitude, so 11 and 48 come back as lon and lat.
  const LaneletPoint p = LaneletPoint::create(0, {{"ele", "x"}}, 11, 48, 520);
  const LineString upright = LineString::create(0, {p, point(12, 48)}, {{"type", "line_thin"}});
  const LineString held_inverted = line({{1, 1}, {2, 2}});
  const Polygon keeps = Polygon::create(0, points({{0, 0}, {1, 0}, {1, 1}}), {{"area", "no"}});
  const Polygon gains = Polygon::create(0, points({{0, 0}, {1, 0}, {1, 1}}), {});
  // Only the inverted view of held_inverted goes in. It has the same id as the line itself, so the
  // way is found through either.
  for (const Primitive& primitive :
       std::vector<Primitive>{upright, held_inverted.invert(), keeps, gains}) {
    ASSERT_TRUE(map.add(primitive).ok());
  }
  const OsmConversion c = convert(map);
  ASSERT_TRUE(c.errors.empty());
  const OsmNode& node = c.document.nodes.at(p.id());
  EXPECT_EQ(node.lat, 48);
  EXPECT_EQ(node.lon, 11);
  EXPECT_EQ(node.ele, 520);
  EXPECT_EQ(node.tags, (OsmTags{{"ele", "x"}}));

  // Collects ids in stored order, which does not depend on the direction a handle is read in.
  // Generic because it takes both line strings and polygons by their stored points.
  const auto refs = [&](const auto& path) {
    std::vector<OsmId> out;
    for (const LaneletPoint& q : path.stored_points()) out.push_back(q.id());
    return out;
  };
  EXPECT_EQ(c.document.ways.at(upright.id()).node_refs, refs(upright));
  EXPECT_EQ(c.document.ways.at(upright.id()).tags, (OsmTags{{"type", "line_thin"}}));
  // Held inverted in its layer, written in the stored order.
  EXPECT_EQ(c.document.ways.at(held_inverted.id()).node_refs, refs(held_inverted));
  // Rings are not closed; a polygon's area tag is kept or added.
  EXPECT_EQ(c.document.ways.at(keeps.id()).node_refs.size(), 3u);
  EXPECT_EQ(c.document.ways.at(keeps.id()).tags, (OsmTags{{"area", "no"}}));
  EXPECT_EQ(c.document.ways.at(gains.id()).tags, (OsmTags{{"area", "true"}}));
}

TEST(LaneletMapToOsm, LaneletRelations) {
  LaneletMap map;
  const Lanelet plain = Lanelet::create(0, line({{0, 1}, {9, 1}}), line({{0, -1}, {9, -1}}),
                                        {{"type", "road"}, {"subtype", "road"}});
  (void)plain.centerline();  // computed: id 0, never written
  const Lanelet with_centre = straight_lanelet();
  const Lanelet listed_centre = straight_lanelet();
  const LineString listed = line({{0, 0}, {10, 0}});
  const Lanelet missing_left = straight_lanelet();
  const RegulatoryElement element = RegulatoryElement::create(1, 0, {}, {});
  plain.add_regulatory_element(element);
  // Bounds and the regulatory element are not added by themselves. They come into the map with
  // their lanelets; otherwise the way and element members expected below would be dropped as
  // missing.
  for (const Primitive& primitive :
       std::vector<Primitive>{plain.invert(), with_centre, listed_centre, listed, missing_left}) {
    ASSERT_TRUE(map.add(primitive).ok());
  }
  // A centre line with an id that is not in the map: written, then removed again.
  const LineString unlisted = line({{0, 0}, {10, 0}}, 900000000);
  // Set after the lanelet went in, so the line is in no layer when the conversion checks the
  // members. The listed line below was added itself, so its member stays.
  with_centre.set_centerline(unlisted);
  listed_centre.set_centerline(listed);
  // A bound replaced after the lanelet went in.
  const LineString stray = line({{0, 1}, {10, 1}}, 900000001);
  // Writes into the shared record directly, so the map still holds the old left bound but not the
  // new one. The relation then keeps its right member only.
  missing_left.record().left_bound.exchange(stray);

  const OsmConversion c = convert(map);
  // The given type "road" gives way to "lanelet", the type of the relation; the subtype stays as
  // it was.
  const auto& tags = c.document.relations.at(plain.id()).tags;
  EXPECT_EQ(tags, (OsmTags{{"subtype", "road"}, {"type", "lanelet"}}));
  // Held inverted in the layer: left is the stored right bound.
  EXPECT_EQ(members_of(c, plain.id()),
            (std::vector<OsmMember>{way(plain.right_bound().id(), "left"),
                                    way(plain.left_bound().id(), "right"),
                                    element_member(element.id())}));
  EXPECT_EQ(members_of(c, with_centre.id()),
            (std::vector<OsmMember>{way(with_centre.left_bound().id(), "left"),
                                    way(with_centre.right_bound().id(), "right")}));
  EXPECT_EQ(members_of(c, listed_centre.id()),
            (std::vector<OsmMember>{way(listed_centre.left_bound().id(), "left"),
                                    way(listed_centre.right_bound().id(), "right"),
                                    way(listed.id(), "centerline")}));
  EXPECT_EQ(members_of(c, missing_left.id()),
            (std::vector<OsmMember>{way(missing_left.right_bound().id(), "right")}));
  // Each lost member leaves one message with the id of its relation, and the relation itself stays
  // in the document with the members that are left.
  const std::string prefix = "Error writing primitive ";
  EXPECT_EQ(c.errors,
            (std::vector<std::string>{
                prefix + std::to_string(with_centre.id()) +
                    ": Relation has a member with id 900000000 that is not in the map!",
                prefix + std::to_string(missing_left.id()) +
                    ": Relation has a member with id 900000001 that is not in the map!"}));
  EXPECT_EQ(plain.cached_centerline()->id(), 0);  // the conversion numbered nothing
}

TEST(LaneletMapToOsm, AreasAndRegulatoryElements) {
  LaneletMap map;
  const LineString a = line({{0, 0}, {1, 0}});
  const LineString b = line({{1, 0}, {1, 1}});
  const LineString hole = line({{0.2, 0.2}, {0.4, 0.2}});
  const Area area =
      Area::create(0, {a, b}, {{hole}}, {{"type", "parking"}, {"subtype", "parking"}});
  // The chain taken from its end: b, then a.
  const auto chain = std::make_shared<const std::vector<LineString>>(std::vector{a, b.invert()});
  // Replaces the outer bound in the record. Members carry ids and no direction, so b is written
  // under its own id although the chain holds it inverted.
  area.record().outer_bound_chain.exchange(BoundChain{chain, true});

  const LineString stop = line_with({{5, -1}, {5, 1}}, {{"type", "stop_line"}});
  const LaneletPoint light = point(6, 2);
  // One parameter of each kind, to show the member types: the point becomes a node member, the
  // line string a way member and the area a relation member. The key becomes the role.
  ParameterMap parameters;
  parameters["refers"] = {light};
  parameters["ref_line"] = {stop};
  parameters["zone"] = {area.ref()};
  const RegulatoryElement element =
      RegulatoryElement::create(0, 0, {{"subtype", "traffic_light"}, {"type", "x"}}, parameters);
  area.add_regulatory_element(element);
  // Only the area is added; the element, its stop line and its point come in through it, since
  // none of their members is reported missing.
  ASSERT_TRUE(map.add(area).ok());

  const OsmConversion c = convert(map);
  ASSERT_TRUE(c.errors.empty()) << c.errors.front();
  EXPECT_EQ(members_of(c, area.id()),
            (std::vector<OsmMember>{way(b.id(), "outer"), way(a.id(), "outer"),
                                    way(hole.id(), "inner"),
                                    element_member(element.id())}));
  EXPECT_EQ(c.document.relations.at(area.id()).tags,
            (OsmTags{{"subtype", "parking"}, {"type", "multipolygon"}}));
  // Members follow the sorted role names, not the order the parameters were filled in: "ref_line"
  // comes before "refers" because '_' sorts before 'e'.
  EXPECT_EQ(members_of(c, element.id()),
            (std::vector<OsmMember>{way(stop.id(), "ref_line"),
                                    {OsmMemberType::Node, light.id(), "refers"},
                                    {OsmMemberType::Relation, area.id(), "zone"}}));
  EXPECT_EQ(c.document.relations.at(element.id()).tags,
            (OsmTags{{"subtype", "traffic_light"}, {"type", "regulatory_element"}}));
}

TEST(LaneletMapToOsm, ProblemsAreCollectedInOrder) {
  LaneletMap map;
  // A point the projector refuses, used by two ways and named by an element.
  const LaneletPoint west = LaneletPoint::create(-5, {}, -1, 0, 0);
  const LineString first = LineString::create(0, {west, point(1, 0)}, {});
  const LineString second = LineString::create(0, {point(1, 1), west}, {});
  ParameterMap parameters;
  parameters["refers"] = {west};
  {
    // Never added to the map and out of scope before the conversion, so only the reference in the
    // parameters is left. It gives an error and no "yield" member.
    const Lanelet gone = straight_lanelet();
    parameters["yield"] = {gone.ref()};
  }
  const RegulatoryElement element = RegulatoryElement::create(1, 0, {}, parameters);
  for (const Primitive& primitive : std::vector<Primitive>{first, second, element}) {
    ASSERT_TRUE(map.add(primitive).ok());
  }
  const OsmConversion c = convert(map);
  // The order is part of the contract: projection first, then parameters without a target, then
  // one message for each way that uses the point, and relation members last.
  EXPECT_EQ(c.errors,
            (std::vector<std::string>{
                "Error projecting point with id -5: West of the plane",
                "Regulatory element " + std::to_string(element.id()) +
                    " has a lanelet/area that is not in the map!",
                "Way has a point that is not in the map!",
                "Way has a point that is not in the map!",
                "Error writing primitive " + std::to_string(element.id()) +
                    ": Relation has a member with id -5 that is not in the map!"}));
  EXPECT_FALSE(c.document.nodes.contains(-5));
  // Ways and relations differ here: a way keeps its reference to the node that was not written,
  // while a relation loses the member.
  EXPECT_EQ(c.document.ways.at(first.id()).node_refs.front(), -5);
  EXPECT_EQ(c.document.ways.at(second.id()).node_refs.back(), -5);
  EXPECT_TRUE(members_of(c, element.id()).empty());
}

TEST(LaneletMapToOsm, NegativeIdsFirstAndSharedRelationIds) {
  LaneletMap map;
  ASSERT_TRUE(map.add(LaneletPoint::create(-9, {}, 0, 0, 0)).ok());
  ASSERT_TRUE(map.add(LaneletPoint::create(7, {}, 0, 0, 0)).ok());
  const Lanelet lanelet = Lanelet::create(-4, line({{0, 1}}), line({{0, -1}}), {});
  // The second argument is the id, so the element takes -4 like the lanelet. Both are written as
  // relations and meet under one key.
  const RegulatoryElement element = RegulatoryElement::create(0, -4, {}, {});
  ASSERT_TRUE(map.add(lanelet).ok());
  ASSERT_TRUE(map.add(element).ok());
  const OsmConversion c = convert(map);
  // A lower limit only, because the points of the lanelet's bounds become nodes too.
  ASSERT_GE(c.document.nodes.size(), 2u);
  EXPECT_EQ(c.document.nodes.begin()->first, -9);
  // The element's relation replaces the lanelet's under the same id.
  EXPECT_EQ(c.document.relations.at(-4).tags.at("type"), "regulatory_element");
}
