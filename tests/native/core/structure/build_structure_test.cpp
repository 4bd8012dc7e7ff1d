/*
 * Checks that putting a bridge or a tunnel on a map either records it or refuses it and changes
 * nothing. Tests that need just the outcome go through one helper, which turns success and refusal
 * alike into text to compare. A success stays on the map, and later calls in the same test depend
 * on it: they take the next number, or clash with a stretch already carried. Two tests call the
 * builder directly, to read the error's fields or the finished structure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/structure/build_structure.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns "built " and the new id on success, or else the refusal's message. On success the map
// keeps the structure, so the order of calls within a test matters.
std::string refusal(Map& map, const StructureSpec& spec, bool snap = false) {
  // Copied before the call, since build_structure works on the caller's map itself.
  const Map before = map;
  auto built = build_structure(map, spec, snap);
  if (built.ok()) return "built " + built->str();
  EXPECT_EQ(map, before) << "a refusal leaves the map as it was";
  return built.error().message();
}

}  // namespace

TEST(BuildStructure, RefusedParametersAndSpans) {
  const RoadId main("road/main");
  const std::vector<RoadSpan> ok{{main, 10, 50}};
  struct Case {
    StructureSpec spec;
    const char* text;
  };
  // A stretch must be at least 1 m long: 10 to 10.99 is refused here, while 10 to 11 is built in a
  // later test. Messages round stations to one decimal, so 10.99 reads as 11.0 and 120.01 as
  // 120.0.
  const Case cases[] = {
      {bridge_over(ok, bridge_params(0)), "a structure's deck depth must be a positive number, not 0"},
      {bridge_over(ok, bridge_params(1, kNaN)),
       "a structure's pier spacing must be a positive number, not NaN"},
      {bridge_over(ok, bridge_params(1, 40, -0.5)), "a bridge's curb cannot be -0.5"},
      {bridge_over(ok, bridge_params(1, 40, INFINITY)), "a bridge's curb cannot be inf"},
      {tunnel_under(ok, tunnel_params(-1)), "a structure's clear height must be a positive number, not -1"},
      {tunnel_under(ok, tunnel_params(5, 0)), "a structure's lining must be a positive number, not 0"},
      {tunnel_under(ok, tunnel_params(5, 0.5, -INFINITY)), "a tunnel's walkway cannot be -inf"},
      {bridge_over({}), "a structure has to carry some road"},
      {bridge_over({{RoadId("road/x"), 0, 10}}), "road/x is no road on the map"},
      {bridge_over({{main, 10, 10.5}}), "road/main 10.0–10.5 is not a stretch of a road 120.0 m long"},
      {bridge_over({{main, 10, 10.99}}), "road/main 10.0–11.0 is not a stretch of a road 120.0 m long"},
      {bridge_over({{main, -0.001, 10}}), "road/main -0.0–10.0 is not a stretch of a road 120.0 m long"},
      {bridge_over({{main, 100, 120.01}}), "road/main 100.0–120.0 is not a stretch of a road 120.0 m long"},
      {bridge_over({{main, kNaN, 10}}), "road/main NaN–10.0 is not a stretch of a road 120.0 m long"},
      {bridge_over({{main, 10, 50}, {main, 40, 60}}), "road/main 40.0–60.0 is carried twice"},
  };
  // Each case gets a fresh map holding the 120 m road that the messages speak of.
  for (const Case& c : cases) {
    Map map;
    add_main(map);
    EXPECT_EQ(refusal(map, c.spec), c.text);
  }
}

// A stretch's refusal keeps the structure it was to be and the stretch's place, so that the
// build can say it of the caller's `spans`.
TEST(BuildStructure, AStretchsRefusalSaysWhichStretch) {
  Map map;
  const RoadId main = add_main(map);
  auto refused = build_structure(map, bridge_over({{main, 10, 50}, {main, 100, 120.01}}), false);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().structure, "structure/main/bridge/0");
  // The index counts from zero: the first stretch, 10 to 50, is fine, and the second runs past the
  // road's end.
  EXPECT_EQ(refused.error().span, 1u);
  // The error is given up to said_of_spans as an rvalue, so its fields are read before this.
  EXPECT_EQ(std::move(refused).error().said_of_spans().message(),
            "structure/main/bridge/0: spans[1] road/main 100.0–120.0 is not a stretch of a road "
            "120.0 m long");
  // A refusal of no one stretch is said as it was.
  auto empty = build_structure(map, bridge_over({}), false);
  EXPECT_EQ(std::move(empty).error().said_of_spans().message(),
            "a structure has to carry some road");
}

TEST(BuildStructure, SpanLimitsAndClamping) {
  Map map;
  const RoadId main = add_main(map);
  ASSERT_EQ(refusal(map, bridge_over({{main, 10, 11}})), "built structure/main/bridge/0");
  // Overshoots this small, 1e-6 before the start and 5e-7 past the end, are pulled onto the road.
  // The -0.001 and 120.01 of the refused cases are too far off for that.
  ASSERT_EQ(refusal(map, tunnel_under({{main, -1e-6, 5}})), "built structure/main/tunnel/0");
  ASSERT_EQ(refusal(map, bridge_over({{main, 119, 120 + 5e-7}})), "built structure/main/bridge/1");
  const auto& profile = map.roads.get(main)->structure.spans;
  ASSERT_EQ(profile.size(), 3u);
  // The road's spans are ordered by station, not by when they were built: the tunnel came second
  // but starts at 0, so it is first.
  EXPECT_EQ(profile[0].from, 0.0);
  EXPECT_EQ(profile[0].structure, StructureId("structure/main/tunnel/0"));
  EXPECT_EQ(profile[2].to, 120.0);
  EXPECT_EQ(map.structures.get(StructureId("structure/main/bridge/1"))->carries.front().to, 120.0);
  // 4 to 20 overlaps both the tunnel on 0 to 5 and the bridge on 10 to 11; the refusal names the
  // one that comes first along the road.
  EXPECT_EQ(refusal(map, bridge_over({{main, 4, 20}})),
            "road/main 4.0–20.0 is already carried by structure/main/tunnel/0");
  // Touching stretches do not overlap.
  EXPECT_EQ(refusal(map, bridge_over({{main, 11, 20}, {main, 20, 30}})),
            "built structure/main/bridge/2");
}

TEST(BuildStructure, Snapping) {
  Map map;
  const RoadId main = add_main(map);
  // A reference line with a vertex every 2 m, so it is sampled every 2 m.
  Polyline3 line;
  for (int x = 0; x <= 120; x += 2) line.points.push_back({double(x), 0, 10});
  map.roads.get_mut(main)->reference_line = Curve{line};
  // Each end moves to the nearest sample: 10.3 down to 10 and 31.7 up to 32.
  ASSERT_EQ(refusal(map, bridge_over({{main, 10.3, 31.7}}), true), "built structure/main/bridge/0");
  const RoadSpan& carried = map.structures.get(StructureId("structure/main/bridge/0"))->carries[0];
  EXPECT_EQ(carried.from, 10.0);
  EXPECT_EQ(carried.to, 32.0);
  // Both ends are nearest to 52, so snapping leaves no length. The refusal shows the snapped
  // stations, not the ones given.
  EXPECT_EQ(refusal(map, bridge_over({{main, 51.1, 52.9}}), true),
            "road/main 52.0–52.0 is too short to carry");
}

TEST(BuildStructure, Naming) {
  Map map;
  const RoadId main = add_main(map);
  EXPECT_EQ(refusal(map, bridge_over({{main, 0, 10}})), "built structure/main/bridge/0");
  EXPECT_EQ(refusal(map, bridge_over({{main, 10, 20}})), "built structure/main/bridge/1");
  // A name without a letter or digit gives nothing to make an id from, so the structure is
  // numbered as if it had no name.
  EXPECT_EQ(refusal(map, bridge_over({{main, 20, 30}}, bridge_params(), "  !!  ")),
            "built structure/main/bridge/2");
  EXPECT_EQ(refusal(map, bridge_over({{main, 30, 40}}, bridge_params(), "Main Bridge")),
            "built structure/main_bridge");
  EXPECT_EQ(map.structures.get(StructureId("structure/main_bridge"))->name, "Main Bridge");
  // The id ignores case, so this name gives the same id as "Main Bridge". A clash of named ids is
  // refused, not numbered around.
  EXPECT_EQ(refusal(map, bridge_over({{main, 40, 50}}, bridge_params(), "main bridge")),
            "structure/main_bridge is already on the map");
  // The form is part of a numbered id and has its own count: the viaduct starts at 0 although this
  // road already has bridges.
  BridgeSpec viaduct = bridge_params();
  viaduct.form = BridgeForm::Viaduct;
  EXPECT_EQ(refusal(map, bridge_over({{main, 50, 60}}, viaduct)), "built structure/main/viaduct/0");
  TunnelSpec underpass = tunnel_params();
  underpass.form = TunnelForm::Underpass;
  EXPECT_EQ(refusal(map, tunnel_under({{main, 60, 70}}, underpass)),
            "built structure/main/underpass/0");
}

TEST(BuildStructure, TunnelPortalsAtTheEndsOfSpanZero) {
  Map map;
  const RoadId main = add_main(map);
  const RoadId side = add_road(map, "side", {0, -20, 10}, {120, -20, 10});
  StructureSpec spec = tunnel_under({{main, 10, 50}, {side, 0, 100}});
  spec.site = SiteId("site/hill");
  auto built = build_structure(map, spec, false);
  ASSERT_TRUE(built.ok());
  const Structure& s = *map.structures.get(*built);
  const auto& tunnel = std::get<Tunnel>(s.kind);
  // A portal holds the road's left edge point and then its right one, here 3.5 to either side of
  // the centre line. Both portals are on main, the first stretch's road; side gets none.
  EXPECT_EQ(tunnel.portals[0], (Portal{main, 10, {10, 3.5, 10}, {10, -3.5, 10}}));
  EXPECT_EQ(tunnel.portals[1], (Portal{main, 50, {50, 3.5, 10}, {50, -3.5, 10}}));
  EXPECT_EQ(tunnel.walkway, 1.0);
  EXPECT_EQ(s.site, SiteId("site/hill"));
  EXPECT_TRUE(map.objects.empty());
  // The outline reaches lining + walkway beyond both roads' outer edges.
  double lo = 1e9, hi = -1e9;
  for (const Point3& p : s.outline.ring) {
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  // 5.0 is main's edge at 3.5 plus 1.5 for lining and walkway, and the walkway is 1.0 of that. On
  // the other side, -20 - 3.5 - 1.5 = -25.
  EXPECT_DOUBLE_EQ(hi, 5.0);
  EXPECT_DOUBLE_EQ(lo, -25.0);
  // The second road carries the structure too, though it has no portal.
  EXPECT_EQ(map.roads.get(side)->structure.spans.front(), (StructureSpan{0, 100, *built}));
}

TEST(BuildStructure, ObjectClashLeavesTheMapUntouched) {
  Map map;
  const RoadId main = add_main(map);
  // This is the id the bridge's right parapet on main would take. It includes the bridge's own
  // number, so it has to match the first bridge built on this road.
  const ObjectId taken("object/parapet/main/bridge/0/main/right");
  (void)map.objects.insert(taken, MapObject{taken, BarrierObject{}, PointGeometry{}, {}});
  EXPECT_EQ(refusal(map, bridge_over({{main, 10, 50}})),
            "object/parapet/main/bridge/0/main/right is already on the map");
  // The clash is with a parapet, not with the bridge's own id, and still neither the road's span
  // nor the structure has been written.
  EXPECT_TRUE(map.roads.get(main)->structure.spans.empty());
  EXPECT_TRUE(map.structures.empty());
}
