// One small map's document byte for byte: declaration, attribute order and forms, escaping,
// the CDATA georeference and self-closed elements together.
#include <gtest/gtest.h>

#include "opendrive/odr_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;

// The expected text is adjacent raw strings that the compiler joins, so the line breaks between
// them are not part of the document. The two line feeds that are must stand in ordinary strings,
// since a raw string would keep the backslash.
TEST(OpenDriveGolden, OneRoadWithTwoLanesAndAStopLine) {
  core::Map map;
  map.metadata.name = "A&B \"town\"";
  // The latitude and longitude reappear as lat_0 and lon_0 of the georeference, which has zero
  // offsets because the origin is the projection's centre.
  map.metadata.origin = core::GeoOrigin{48.5, 11, 0};
  // The road is twice this long, yet it is expected as a single line geometry with a single
  // elevation record.
  map.metadata.sampling.max_segment_length = 10;
  // The length written is the plan length of 20 m, not that of the sloping line. The 1 m rise over
  // it is the elevation's b of 0.05, whose nearest double prints as 5.00000000000000028e-2.
  core::Road& road = add_road(map, "main", line({0, 0, 0}, {20, 0, 1}));
  road.name = "main";
  road.speed_limit = core::SpeedLimit{12.5};
  road.pavement.spans = {{0, core::PavedSurface::Asphalt}};
  // This mark is expected on lane 1, whose roadMark is its outer edge. So left is meant looking
  // along the reference line, not along the lane's backward travel, which would put the mark at
  // the centre.
  add_lane(map, road, core::Side::Left, 1, core::Direction::Backward).left_marking = {
      core::LineStyle::Solid, core::LineColor::White};
  core::Lane& right = add_lane(map, road, core::Side::Right, 1);
  // The right lane's left edge is the centre line, so the yellow mark is written on lane 0 and
  // only the white one on lane -1.
  right.left_marking = {core::LineStyle::Broken, core::LineColor::Yellow};
  right.right_marking = {core::LineStyle::Solid, core::LineColor::White};
  // The line crosses the right lane at s = 18 from t = 0 to -3.5, which gives its middle t = -1.75
  // and its width 3.5. The road is 18 / 20 = 0.9 m high there, so the zOffset comes out as 0. The
  // lane id becomes the validity from -1 to -1.
  add_object(map, "stop", core::StopLineObject{},
             core::LineGeometry{line({18, 0, 0.9}, {18, -3.5, 0.9})}, {right.id});

  const auto xml = opendrive_xml(map);
  ASSERT_TRUE(xml.ok());
  // Attributes are alphabetical except in header and lane, which keep orders of their own. A
  // deliberate change to any record this road uses has to be made in this text as well.
  EXPECT_EQ(*xml,
      R"(<?xml version="1.0" encoding="UTF-8"?>)" "\n"
      R"(<OpenDRIVE>)"
      R"(<header revMajor="1" revMinor="7" name="A&amp;B &quot;town&quot;" version="1.00" north="0.00000000000000000e0" south="0.00000000000000000e0" east="2.00000000000000000e1" west="0.00000000000000000e0" vendor="korvane">)"
      R"(<geoReference>)"
      R"(<![CDATA[+proj=tmerc +lat_0=48.5 +lon_0=11 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs]]>)"
      R"(</geoReference>)"
      R"(</header>)"
      R"(<road id="0" junction="-1" length="2.00000000000000000e1" name="main" rule="RHT">)"
      R"(<type s="0.00000000000000000e0" type="town">)"
      R"(<speed max="1.25000000000000000e1" unit="m/s" />)"
      R"(</type>)"
      R"(<planView>)"
      R"(<geometry hdg="0.00000000000000000e0" length="2.00000000000000000e1" s="0.00000000000000000e0" x="0.00000000000000000e0" y="0.00000000000000000e0">)"
      R"(<line />)"
      R"(</geometry>)"
      R"(</planView>)"
      R"(<elevationProfile>)"
      R"(<elevation a="0.00000000000000000e0" b="5.00000000000000028e-2" c="0.00000000000000000e0" d="0.00000000000000000e0" s="0.00000000000000000e0" />)"
      R"(</elevationProfile>)"
      R"(<lanes>)"
      R"(<laneSection s="0.00000000000000000e0">)"
      R"(<left>)"
      R"(<lane type="driving" id="1">)"
      R"(<width a="3.50000000000000000e0" b="0.00000000000000000e0" c="0.00000000000000000e0" d="0.00000000000000000e0" sOffset="0.00000000000000000e0" />)"
      R"(<roadMark color="white" sOffset="0.00000000000000000e0" type="solid" width="1.30000000000000004e-1" />)"
      R"(<material friction="8.00000000000000044e-1" roughness="3.00000000000000006e-3" sOffset="0.00000000000000000e0" surface="asphalt" />)"
      R"(</lane>)"
      R"(</left>)"
      R"(<center>)"
      R"(<lane type="none" id="0">)"
      R"(<roadMark color="yellow" sOffset="0.00000000000000000e0" type="broken" width="1.30000000000000004e-1" />)"
      R"(</lane>)"
      R"(</center>)"
      R"(<right>)"
      R"(<lane type="driving" id="-1">)"
      R"(<width a="3.50000000000000000e0" b="0.00000000000000000e0" c="0.00000000000000000e0" d="0.00000000000000000e0" sOffset="0.00000000000000000e0" />)"
      R"(<roadMark color="white" sOffset="0.00000000000000000e0" type="solid" width="1.30000000000000004e-1" />)"
      R"(<material friction="8.00000000000000044e-1" roughness="3.00000000000000006e-3" sOffset="0.00000000000000000e0" surface="asphalt" />)"
      R"(</lane>)"
      R"(</right>)"
      R"(</laneSection>)"
      R"(</lanes>)"
      R"(<objects>)"
      R"(<object dynamic="no" id="0" length="4.00000000000000022e-1" name="object/stop" orientation="+" s="1.80000000000000000e1" subtype="stopLine" t="-1.75000000000000000e0" type="roadMark" width="3.50000000000000000e0" zOffset="0.00000000000000000e0">)"
      R"(<validity fromLane="-1" toLane="-1" />)"
      R"(</object>)"
      R"(</objects>)"
      R"(</road>)"
      R"(</OpenDRIVE>)"
      "\n");
}

}  // namespace
}  // namespace korvane::opendrive
