// A built map made record by record, holding every case of the IR catalogue: each optional
// field once present and once absent, every optional list filled, every kind of link, object,
// rule and structure, and grade separations over roads and water.
#pragma once

#include <string>

#include "core/map/map.hpp"
#include "support/fault.hpp"

namespace korvane::trace::fixtures {

// Takes the element by value, so a caller can pass a local record, change it and put it again
// under another id. The insertion happens inside the assertion's condition, and a true result from
// insert counts as a clash of ids.
template <class A, class I, class T>
void put(A& arena, I id, T element) {
  KORVANE_ASSERT(!arena.insert(std::move(id), std::move(element)), "fixture ids are distinct");
}

// Returns a fresh map on each call, so a test may alter its own. Tests count on the contents by
// position: the reader test takes roads[0] to be a nameless low-speed road and roads[1] to have
// two sections, so reordering or trimming records here breaks them.
inline core::Map every_case_map() {
  using namespace korvane::core;
  MapMetadata metadata;
  metadata.projection = Projection::Mgrs;
  metadata.handedness = Handedness::LeftHand;
  Map map(metadata);

  // Sets no more than id, type and one section; the optional fields keep their defaults and give
  // the absent cases that road/2 fills in.
  Road bare;
  bare.id = RoadId("road/1");
  bare.road_type = RoadType::LowSpeed;
  bare.sections = {CrossSection{0, {LaneId("lane/1/0")}}};
  put(map.roads, bare.id, bare);
  Road full;
  full.id = RoadId("road/2");
  // The quotes inside the name have to be escaped in JSON, so the dump and the reader are both put
  // to work on them.
  full.name = "Main \"st\"";
  full.junction = JunctionId("junction/1");
  // The second section starts at station 12.5 and has no lanes, which covers an empty lane list.
  full.sections = {CrossSection{0, {LaneId("lane/2/0")}}, CrossSection{12.5, {}}};
  // One end links to a road and the other to a junction, so a single record covers both kinds of
  // link target.
  full.link.predecessor = LinkTarget(RoadEndpoint{RoadId("road/1"), End::End});
  full.link.successor = LinkTarget(JunctionId("junction/1"));
  full.speed_limit = SpeedLimit{13.9};
  // One span is paved from station 0 and the other unpaved from 10, so both surface types occur.
  full.pavement.spans = {{0.0, Pavement(PavedSurface::Asphalt)},
                         {10.0, Pavement(UnpavedSurface::Gravel)}};
  full.form = RoadForm::SlipRoad;
  full.structure.spans = {StructureSpan{10, 20, StructureId("structure/1")}};
  put(map.roads, full.id, full);

  Lane lane;
  lane.id = LaneId("lane/1/0");
  lane.road = RoadId("road/1");
  lane.side = Side::Right;
  lane.ordinal = 1;
  lane.direction = Direction::Backward;
  lane.lane_type = LaneType::Sidewalk;
  lane.station_range = {0, 100};
  put(map.lanes, lane.id, lane);
  // The same variable goes on to make the second lane, so lane/2/0 keeps the side, ordinal,
  // direction, type and station range set for lane/1/0 and differs just in what follows.
  lane.id = LaneId("lane/2/0");
  lane.road = RoadId("road/2");
  lane.index = 3;
  lane.section = 1;
  lane.speed_limit = SpeedLimit{8};
  put(map.lanes, lane.id, lane);

  put(map.junctions, JunctionId("junction/1"),
      Junction{JunctionId("junction/1"), "Cross", {RoadId("road/1")}, {RoadId("road/2")},
               InterchangeId("interchange/1")});
  // Everything but the id is empty: no name, no roads in either list and no interchange.
  put(map.junctions, JunctionId("junction/2"), Junction{JunctionId("junction/2"), {}, {}, {}, {}});

  LaneConnection connection;
  connection.id = ConnectionId("connection/a");
  connection.from = LaneEndpoint{LaneId("lane/1/0"), End::End};
  connection.to = LaneEndpoint{LaneId("lane/2/0"), End::Start};
  connection.junction = JunctionId("junction/1");
  put(map.connections, connection.id, connection);
  connection.id = ConnectionId("connection/b");
  // Swaps the lanes but not the ends: connection/b runs from the end of lane/2/0 to the start of
  // lane/1/0.
  std::swap(connection.from.lane, connection.to.lane);
  // Needed because the record is reused; without the reset connection/b would still carry
  // junction/1.
  connection.junction.reset();
  put(map.connections, connection.id, connection);

  // Each object gets a default point geometry and refers to lane/1/0, so the calls differ in id
  // and kind alone.
  const auto object = [&](const char* id, ObjectKind kind) {
    put(map.objects, ObjectId(id), MapObject{ObjectId(id), kind, PointGeometry{}, {LaneId("lane/1/0")}});
  };
  object("object/light", TrafficLightObject{});
  object("object/sign", TrafficSignObject{""});
  object("object/line", StopLineObject{});
  // The two barriers differ in their structure reference, present here and absent on the fence.
  object("object/parapet", BarrierObject{"wall", 1, StructureId("structure/1")});
  object("object/fence", BarrierObject{"fence", 1, std::nullopt});

  // Rules are given as a list and without ids, so their order is all that sets them apart.
  map.rules = {
      Rule(TrafficLightRule{{ObjectId("object/light")}, {ObjectId("object/line")}, {LaneId("lane/1/0")}}),
      Rule(RightOfWayRule{{LaneId("lane/1/0")}, {LaneId("lane/2/0")}, std::nullopt}),
      Rule(SpeedLimitRule{SpeedLimit{10}, {LaneId("lane/2/0")}}),
      Rule(RightOfWayRule{{}, {LaneId("lane/2/0")}, ObjectId("object/line")}),
  };

  put(map.buildings, BuildingId("building/1"),
      Building{BuildingId("building/1"), {BuildingPartId("part/1/0")}, "house",
               Frontage{RoadId("road/1"), Side::Left, 5}});
  put(map.buildings, BuildingId("building/2"), Building{BuildingId("building/2"), {}, "shed", {}});
  put(map.building_parts, BuildingPartId("part/1/0"),
      BuildingPart{BuildingPartId("part/1/0"), BuildingId("building/1"), {}, {}, 2});

  put(map.sites, SiteId("site/pit"),
      Site{SiteId("site/pit"), "Pit", "pit", {LandCoverId("landcover/1")}, {TinSurfaceId("tin/1")},
           {RoadId("road/1")}});
  put(map.sites, SiteId("site/river"), Site{SiteId("site/river"), {}, "river", {}, {}, {}});
  // A unit square cut along the diagonal from node 0 to node 2; both triangles list their corners
  // counterclockwise.
  TinSurface surface{TinSurfaceId("tin/1"), {}, {TinBreaklineId("breakline/1")}, {}};
  surface.tin.nodes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  surface.tin.triangles = {{0, 1, 2}, {0, 2, 3}};
  put(map.tin_surfaces, surface.id, surface);
  put(map.tin_breaklines, TinBreaklineId("breakline/1"),
      TinBreakline{TinBreaklineId("breakline/1"), TinSurfaceId("tin/1"), "crest", {}});
  // The water that separation/2 passes over; renaming it means changing the id there too.
  put(map.land_covers, LandCoverId("landcover/1"),
      LandCover{LandCoverId("landcover/1"), SiteId("site/pit"), "water", {}, TinSurfaceId("tin/1")});
  put(map.land_covers, LandCoverId("landcover/2"),
      LandCover{LandCoverId("landcover/2"), {}, "grass", {}, {}});

  Structure bridge;
  bridge.id = StructureId("structure/1");
  bridge.name = "High";
  Bridge viaduct;
  viaduct.form = BridgeForm::Viaduct;
  bridge.kind = viaduct;
  // road/2 is carried twice, over 10 to 20 and 30 to 40, with a gap between, so a road can occur
  // more than once in the list.
  bridge.carries = {RoadSpan{RoadId("road/2"), 10, 20}, RoadSpan{RoadId("road/2"), 30, 40},
                    RoadSpan{RoadId("road/1"), 0, 5}};
  bridge.site = SiteId("site/pit");
  put(map.structures, bridge.id, bridge);
  Structure tunnel;
  tunnel.id = StructureId("structure/2");
  Tunnel cut;
  cut.form = TunnelForm::CutAndCover;
  tunnel.kind = cut;
  put(map.structures, tunnel.id, tunnel);

  // The upper road is the same in each separation, road/2 from 10 to 20 on structure/1, matching
  // the bridge's first span; what lies under it is the caller's choice, a road span or a land
  // cover.
  const auto separation = [&](const char* id, GradeSeparationUnder under) {
    put(map.grade_separations, GradeSeparationId(id),
        GradeSeparation{GradeSeparationId(id), RoadSpan{RoadId("road/2"), 10, 20}, under,
                        StructureId("structure/1")});
  };
  separation("separation/1", RoadSpan{RoadId("road/1"), 12.5, 40});
  separation("separation/2", LandCoverId("landcover/1"));

  put(map.interchanges, InterchangeId("interchange/1"),
      Interchange{InterchangeId("interchange/1"), "North", "diamond", {JunctionId("junction/1")},
                  {RoadId("road/2")}, {StructureId("structure/1")}});
  return map;
}

}  // namespace korvane::trace::fixtures
