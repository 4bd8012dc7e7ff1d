/*
 * Builds map records by hand, turns each into its canonical text and compares that with the full
 * expected string. The text names a record, then its fields in a fixed order; optionals print as
 * None or Some(...), lists in square brackets, and a choice between types as the name of the one
 * held. Real numbers always show a point or an exponent, while integers print bare. Since whole
 * strings are compared, a change to a field's name, order or number format breaks a test here.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "trace/canonical_text.hpp"

using namespace korvane::core;
using korvane::trace::canonical_text;

namespace {

// The canonical text is already made when a case is built, so records of different types fit in
// one list.
struct Case {
  std::string text;
  const char* expected;
};

// A mismatch does not stop the loop, so one run shows all records that differ.
void expect_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

// Height defaults to zero because most points here are flat; the text still prints it as z: 0.0.
Point3 at(double x, double y, double z = 0) { return Point3{x, y, z}; }

}  // namespace

// Small records that between them show the building blocks of the format: optionals, identifiers,
// lists, pairs, nested records and choices between types.
TEST(CanonicalText, WorkedRecords) {
  Junction junction{JunctionId("junction/1"), std::nullopt, {RoadId("road/a"), RoadId("road/b")},
                    {}, std::nullopt};
  // A link target is either a junction or the end of a road. The two links differ in that choice
  // alone, and print Junction(...) and Road(...) inside Some.
  RoadLink to_junction{std::nullopt, LinkTarget{JunctionId("junction/1")}};
  RoadLink to_road{std::nullopt, LinkTarget{RoadEndpoint{RoadId("road/b"), End::Start}}};
  // Knots print as pairs, the station first and bare, the width wrapped in PositiveWidth. The
  // whole number 50 becomes 50.0 because the station is a real number.
  WidthProfile width{{{0, 3.5}, {50, 3.25}}, Taper::Smooth};
  // A surface prints with its family around it, Paved(Asphalt) or Unpaved(Gravel), so the two
  // enumerations cannot be confused.
  PavementProfile pavement{{{0.0, PavedSurface::Asphalt}, {120.0, UnpavedSurface::Gravel}}};
  // The junction is given as a plain identifier but held as an optional, so it prints inside Some.
  LaneConnection connection{ConnectionId("connection/1"),
                            LaneEndpoint{LaneId("lane/a/0"), End::End},
                            LaneEndpoint{LaneId("lane/b/0"), End::Start},
                            JunctionId("junction/1")};
  // A composite holds curves, and each of them prints with its own kind, so Line(Line3 ...)
  // appears inside the list.
  Curve composite{CompositeCurve{{Curve{Line3{at(0, 0), at(10, 0)}},
                                  Curve{Line3{at(10, 0), at(20, 5)}}}}};
  // Bridge appears twice in the text: once for the choice among structure kinds and once for the
  // record held.
  StructureKind bridge{Bridge{BridgeForm::Viaduct, BridgeMaterial::Concrete, 1.5, 0.25, {}}};
  // A rule prints its kind once and its fields directly after, without the second name a bridge
  // has. The limit inside is wrapped again as SpeedLimit(13.9).
  Rule speed_rule{SpeedLimitRule{SpeedLimit{13.9}, {LaneId("lane/main/0"), LaneId("lane/main/1")}}};
  Rule right_of_way{RightOfWayRule{{LaneId("lane/main/0")}, {}, std::nullopt}};

  expect_all({
      {canonical_text(junction),
       "Junction { id: JunctionId(junction/1), name: None, incoming_roads: [RoadId(road/a), "
       "RoadId(road/b)], connecting_roads: [], interchange: None }"},
      {canonical_text(to_junction),
       "RoadLink { predecessor: None, successor: Some(Junction(JunctionId(junction/1))) }"},
      {canonical_text(to_road),
       "RoadLink { predecessor: None, successor: Some(Road(RoadEndpoint { road: RoadId(road/b), "
       "end: Start })) }"},
      {canonical_text(width),
       "WidthProfile { knots: [(0.0, PositiveWidth(3.5)), (50.0, PositiveWidth(3.25))], taper: "
       "Smooth }"},
      {canonical_text(pavement),
       "PavementProfile { spans: [(0.0, Paved(Asphalt)), (120.0, Unpaved(Gravel))] }"},
      {canonical_text(LaneHeight{{{0, 0.15, 0.15}}}), "LaneHeight { knots: [(0.0, 0.15, 0.15)] }"},
      {canonical_text(LaneHeight{}), "LaneHeight { knots: [] }"},
      {canonical_text(connection),
       "LaneConnection { id: ConnectionId(connection/1), from: LaneEndpoint { lane: "
       "LaneId(lane/a/0), end: End }, to: LaneEndpoint { lane: LaneId(lane/b/0), end: Start }, "
       "junction: Some(JunctionId(junction/1)) }"},
      {canonical_text(composite),
       "Composite([Line(Line3 { start: Point3 { x: 0.0, y: 0.0, z: 0.0 }, end: Point3 { x: "
       "10.0, y: 0.0, z: 0.0 } }), Line(Line3 { start: Point3 { x: 10.0, y: 0.0, z: 0.0 }, end: "
       "Point3 { x: 20.0, y: 5.0, z: 0.0 } })])"},
      {canonical_text(bridge),
       "Bridge(Bridge { form: Viaduct, material: Concrete, deck_depth: 1.5, curb: 0.25, "
       "supports: [] })"},
      {canonical_text(speed_rule),
       "SpeedLimit { limit: SpeedLimit(13.9), lanes: [LaneId(lane/main/0), LaneId(lane/main/1)] "
       "}"},
      {canonical_text(right_of_way),
       "RightOfWay { right_of_way: [LaneId(lane/main/0)], yielding: [], stop_line: None }"},
  });
}

// Metadata once with nearly all defaults and once with the projection, handedness and origin set.
TEST(CanonicalText, Metadata) {
  // Only the name is set, so the expected text also pins the defaults: an origin of zeros,
  // LocalCartesian, RightHand and a segment length of 2.0.
  MapMetadata demo;
  demo.name = "demo";
  MapMetadata unnamed;
  unnamed.projection = Projection::Utm;
  unnamed.handedness = Handedness::LeftHand;
  // A negative zero keeps its sign in the text, and the altitude 12 prints as 12.0.
  unnamed.origin = GeoOrigin{48.5, -0.0, 12};
  expect_all({
      {canonical_text(demo),
       "MapMetadata { name: Some(\"demo\"), origin: GeoOrigin { latitude: 0.0, longitude: 0.0, "
       "altitude: 0.0 }, projection: LocalCartesian, handedness: RightHand, sampling: "
       "SamplingConfig { max_segment_length: 2.0 } }"},
      {canonical_text(unnamed),
       "MapMetadata { name: None, origin: GeoOrigin { latitude: 48.5, longitude: -0.0, "
       "altitude: 12.0 }, projection: Utm, handedness: LeftHand, sampling: SamplingConfig { "
       "max_segment_length: 2.0 } }"},
  });
}

// Every field of the widest records, in order: a field dropped, added or moved shows here.
TEST(CanonicalText, WholeLaneAndRoad) {
  // Each member set here has a value that can be told from its neighbours where possible. The
  // height is left alone and prints as an empty list of knots.
  Lane lane;
  lane.id = LaneId("lane/main/0");
  lane.road = RoadId("road/main");
  lane.index = 0;
  lane.side = Side::Right;
  lane.ordinal = 1;
  lane.direction = Direction::Backward;
  // This enumerator prints as a bare None, the same text an empty optional gives; the marking
  // style below does so too.
  lane.lane_type = LaneType::None;
  // A constant width is one knot at station 0.0 with a Linear taper.
  lane.width = WidthProfile::constant(3.5);
  // 50 / 3.6 is a division of doubles and prints as 13.88888888888889, the shortest digits that
  // read back to the same value.
  lane.speed_limit = SpeedLimit{50 / 3.6};
  lane.section = 2;
  lane.station_range = {0, 250};
  // The edges are signed integers and print as 0 and -1; the offsets after them are real numbers
  // and print as 0.0 and -3.5.
  lane.left_edge = 0;
  lane.right_edge = -1;
  lane.left_offset = 0;
  lane.right_offset = -3.5;
  const Curve line{Line3{at(0, 0), at(1, 0)}};
  // The three curves of the lane are of different kinds, a line, a polyline and an arc, so three
  // curve layouts are covered in one record.
  lane.left_boundary = line;
  lane.right_boundary = Curve{Polyline3{{at(0, 1), at(1, 1, 0.5)}}};
  // After the start point come heading, curvature, horizontal length and end height, so 10 is the
  // length and 1 the final z.
  lane.centerline = Curve{Arc3{at(0, 0), 0.5, -0.01, 10, 1}};
  lane.left_marking = BoundaryMarking{LineStyle::None, LineColor::Yellow};
  lane.right_marking = BoundaryMarking{LineStyle::Curbstone, LineColor::White};

  // The junction, link and speed limit stay unset and print as None, and the pavement as an empty
  // list of spans. They must still appear, since the text leaves no field out.
  Road road;
  road.id = RoadId("road/main");
  road.name = "main";
  road.reference_line = Curve{Clothoid3{at(0, 0), 0, 0, 0.02, 30, 0}};
  // A zero profile is one piece at station 0.0 with four zero coefficients, not an empty list of
  // pieces.
  road.lane_offset = Poly3Profile::zero();
  road.lanes = {LaneId("lane/main/0")};
  road.sections = {CrossSection{0, {LaneId("lane/main/0")}}};
  road.road_type = RoadType::LowSpeed;
  // Both number forms in one piece: 0.01 stays plain, while -1e-7 is below 1e-4 in size and takes
  // the exponent form.
  road.superelevation = Poly3Profile{{Poly3Piece{10, 0.01, 0, 0, -1e-7}}};
  road.form = RoadForm::SlipRoad;
  // One span from station 5 to 25, naming the structure that carries it; the identifier is
  // required here and prints without Some.
  road.structure = StructureProfile{{StructureSpan{5, 25, StructureId("structure/b")}}};

  expect_all({
      {canonical_text(lane),
       "Lane { id: LaneId(lane/main/0), road: RoadId(road/main), index: 0, side: Right, "
       "ordinal: 1, direction: Backward, lane_type: None, width: WidthProfile { knots: [(0.0, "
       "PositiveWidth(3.5))], taper: Linear }, height: LaneHeight { knots: [] }, speed_limit: "
       "Some(SpeedLimit(13.88888888888889)), section: 2, station_range: (0.0, 250.0), "
       "left_edge: 0, right_edge: -1, left_offset: 0.0, right_offset: -3.5, left_boundary: "
       "Line(Line3 { start: Point3 { x: 0.0, y: 0.0, z: 0.0 }, end: Point3 { x: 1.0, y: 0.0, z: "
       "0.0 } }), right_boundary: Polyline(Polyline3 { points: [Point3 { x: 0.0, y: 1.0, z: 0.0 "
       "}, Point3 { x: 1.0, y: 1.0, z: 0.5 }] }), centerline: Arc(Arc3 { start: Point3 { x: "
       "0.0, y: 0.0, z: 0.0 }, heading: 0.5, curvature: -0.01, horizontal_length: 10.0, end_z: "
       "1.0 }), left_marking: BoundaryMarking { marking: None, color: Yellow }, right_marking: "
       "BoundaryMarking { marking: Curbstone, color: White } }"},
      {canonical_text(road),
       "Road { id: RoadId(road/main), name: Some(\"main\"), reference_line: Clothoid(Clothoid3 { "
       "start: Point3 { x: 0.0, y: 0.0, z: 0.0 }, heading: 0.0, curvature_start: 0.0, "
       "curvature_end: 0.02, horizontal_length: 30.0, end_z: 0.0 }), lane_offset: Poly3Profile { "
       "pieces: [Poly3Piece { station: 0.0, a: 0.0, b: 0.0, c: 0.0, d: 0.0 }] }, lanes: "
       "[LaneId(lane/main/0)], sections: [CrossSection { station: 0.0, lanes: "
       "[LaneId(lane/main/0)] }], junction: None, link: RoadLink { predecessor: None, successor: "
       "None }, road_type: LowSpeed, speed_limit: None, superelevation: Poly3Profile { pieces: "
       "[Poly3Piece { station: 10.0, a: 0.01, b: 0.0, c: 0.0, d: -1e-7 }] }, pavement: "
       "PavementProfile { spans: [] }, form: SlipRoad, structure: StructureProfile { spans: "
       "[StructureSpan { from: 5.0, to: 25.0, structure: StructureId(structure/b) }] } }"},
  });
}

// Covers the records with the deepest nesting: objects with their geometry, a building part, a
// tunnel, a Bezier curve, a triangulated surface and a grade separation.
TEST(CanonicalText, ObjectsBuildingsAndStructures) {
  // The head has no height, which prints as None, while the arrow of its one bulb is set and
  // prints as Some(UpLeft).
  LightHead head{std::nullopt, {LightBulb{at(1, 2, 3), LampColor::Yellow, Arrow::UpLeft}}};
  MapObject light{ObjectId("object/light/1"), TrafficLightObject{head},
                  PointGeometry{at(1, 2, 3)}, {LaneId("lane/a/1")}};
  // The kind inside the barrier is free text and prints in quotes, unlike an enumerator. The
  // geometry is a band, so it prints a left and a right curve, and the empty lane list still shows
  // as [].
  MapObject barrier{ObjectId("object/parapet/0"),
                    BarrierObject{"parapet", 1.1, StructureId("structure/b")},
                    BandGeometry{Curve{Line3{at(0, 0), at(1, 0)}}, Curve{Line3{at(0, 1), at(1, 1)}}},
                    {}};
  // The last two members are the part's kind, left empty, and its levels, an integer that prints
  // as 2 and not 2.0. The roof direction needs all its digits to read back as the same double.
  BuildingPart part{BuildingPartId("part/1/0"), BuildingId("building/1"),
                    Solid{Footprint{{at(0, 0), at(4, 0), at(4, 3)}}, 6,
                          Roof{RoofShape::Gabled, 2.5, 1.5707963267948966}},
                    std::nullopt, 2};
  // The two portals are on the same road and differ in station and in x, so swapping them would
  // show in the text.
  Portal in{RoadId("road/low"), 20, at(20, -4), at(20, 4)};
  Portal out{RoadId("road/low"), 100, at(100, -4), at(100, 4)};
  // The order is clear height, lining, lighting, walkway and portals. The 0 for the walkway is a
  // real number and prints as 0.0, while lighting prints as true.
  StructureKind tunnel{Tunnel{TunnelForm::CutAndCover, 5, 0.5, true, 0, {in, out}}};
  // The text holds the four control points and the segment count, an integer.
  Curve bezier{Bezier3::unmeasured({at(0, 0), at(1, 0), at(2, 1), at(3, 1)}, 8)};
  // Triangles are triples of indices into the node list, counted from 0. The two here share the
  // edge between nodes 1 and 2 and together cover the unit square; they print as nested lists of
  // integers.
  TinSurface surface{TinSurfaceId("tin/pit"), SiteId("site/pit"), {},
                     Tin{{at(0, 0), at(1, 0), at(0, 1), at(1, 1)}, {{0, 1, 2}, {2, 1, 3}}}};
  // What lies under may be of several kinds, so the identifier is wrapped once more, as
  // LandCover(LandCoverId(...)). The structure it runs on prints bare, without Some.
  GradeSeparation over_water{GradeSeparationId("separation/main/river/0"),
                             RoadSpan{RoadId("road/main"), 30, 90},
                             LandCoverId("landcover/river"), StructureId("structure/b")};

  expect_all({
      {canonical_text(light),
       "MapObject { id: ObjectId(object/light/1), kind: TrafficLight { head: LightHead { height: "
       "None, bulbs: [LightBulb { position: Point3 { x: 1.0, y: 2.0, z: 3.0 }, color: Yellow, "
       "arrow: Some(UpLeft) }] } }, geometry: Point(Point3 { x: 1.0, y: 2.0, z: 3.0 }), lanes: "
       "[LaneId(lane/a/1)] }"},
      {canonical_text(barrier),
       "MapObject { id: ObjectId(object/parapet/0), kind: Barrier { kind: \"parapet\", height: "
       "1.1, structure: Some(StructureId(structure/b)) }, geometry: Band { left: Line(Line3 { "
       "start: Point3 { x: 0.0, y: 0.0, z: 0.0 }, end: Point3 { x: 1.0, y: 0.0, z: 0.0 } }), "
       "right: Line(Line3 { start: Point3 { x: 0.0, y: 1.0, z: 0.0 }, end: Point3 { x: 1.0, y: "
       "1.0, z: 0.0 } }) }, lanes: [] }"},
      {canonical_text(part),
       "BuildingPart { id: BuildingPartId(part/1/0), building: BuildingId(building/1), solid: "
       "Solid { footprint: Footprint { ring: [Point3 { x: 0.0, y: 0.0, z: 0.0 }, Point3 { x: "
       "4.0, y: 0.0, z: 0.0 }, Point3 { x: 4.0, y: 3.0, z: 0.0 }] }, wall_height: 6.0, roof: "
       "Roof { shape: Gabled, height: 2.5, direction: 1.5707963267948966 } }, kind: None, "
       "levels: 2 }"},
      {canonical_text(tunnel),
       "Tunnel(Tunnel { form: CutAndCover, clear_height: 5.0, lining: 0.5, lighting: true, "
       "walkway: 0.0, portals: [Portal { road: RoadId(road/low), station: 20.0, left: Point3 { "
       "x: 20.0, y: -4.0, z: 0.0 }, right: Point3 { x: 20.0, y: 4.0, z: 0.0 } }, Portal { road: "
       "RoadId(road/low), station: 100.0, left: Point3 { x: 100.0, y: -4.0, z: 0.0 }, right: "
       "Point3 { x: 100.0, y: 4.0, z: 0.0 } }] })"},
      {canonical_text(bezier),
       "Bezier(Bezier3 { control: [Point3 { x: 0.0, y: 0.0, z: 0.0 }, Point3 { x: 1.0, y: 0.0, "
       "z: 0.0 }, Point3 { x: 2.0, y: 1.0, z: 0.0 }, Point3 { x: 3.0, y: 1.0, z: 0.0 }], "
       "segments: 8 })"},
      {canonical_text(surface),
       "TinSurface { id: TinSurfaceId(tin/pit), site: Some(SiteId(site/pit)), breaklines: [], "
       "tin: Tin { nodes: [Point3 { x: 0.0, y: 0.0, z: 0.0 }, Point3 { x: 1.0, y: 0.0, z: 0.0 "
       "}, Point3 { x: 0.0, y: 1.0, z: 0.0 }, Point3 { x: 1.0, y: 1.0, z: 0.0 }], triangles: "
       "[[0, 1, 2], [2, 1, 3]] } }"},
      {canonical_text(over_water),
       "GradeSeparation { id: GradeSeparationId(separation/main/river/0), over: RoadSpan { road: "
       "RoadId(road/main), from: 30.0, to: 90.0 }, under: LandCover(LandCoverId(landcover/river)), "
       "via: StructureId(structure/b) }"},
  });
}

// A text is quoted and escaped; an identifier with the same characters prints bare.
TEST(CanonicalText, TextEscapes) {
  const struct {
    // A std::string rather than a C string, because one case holds a NUL in the middle and is
    // built with its length of 6.
    std::string text;
    const char* printed;
  } cases[] = {
      {"e\xCC\x81", R"("e\u{301}")"},                         // combining acute
      {"\x1b\x7f", R"("\u{1b}\u{7f}")"},                      // controls
      {"\xC2\xA0\xC2\xAD", R"("\u{a0}\u{ad}")"},              // no-break space, soft hyphen
      {"\xE2\x80\x8B\xE3\x85\xA4", R"("\u{200b}\u{3164}")"},  // zero width space, filler
      {"\xEF\xBE\x9E", "\"\xEF\xBE\x9E\""},                   // U+FF9E stands as it is
      {"it's caf\xC3\xA9", "\"it's caf\xC3\xA9\""},
      {std::string("\"\\\0\t\n\r", 6), R"("\"\\\0\t\n\r")"},
      {"a b", R"("a b")"},
  };
  for (const auto& c : cases) EXPECT_EQ(canonical_text(c.text), c.printed) << c.printed;

  // The identifier and the name share a quote, a comma and a closing bracket. The name is quoted
  // and its inner quote escaped; in the identifier they stand bare, so its own bracket comes right
  // before the one that closes SiteId.
  Site site{SiteId("site/a\"b,c)"), "a\"b,c)", "pit", {}, {}, {}};
  EXPECT_EQ(canonical_text(site),
            "Site { id: SiteId(site/a\"b,c)), name: Some(\"a\\\"b,c)\"), kind: \"pit\", "
            "land_covers: [], surfaces: [], roads: [] }");
}
