// Lane sections and lanes: order and ids, the centre lane, links, widths, marks, materials,
// speeds and heights.
#include <gtest/gtest.h>

#include <tuple>

#include "opendrive/lane_sections.hpp"
#include "opendrive/odr_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::Side;

// The reference points into the document, so the caller has to keep the exported document in a
// local for as long as it uses the section. Roads are picked by their place in the written output,
// so road 1 is the second one written, whatever its name.
const OdrElement& first_section(const OpenDriveDocument& document, std::size_t road = 0) {
  return present(at(present(nth(document.root, "road", road)), {"lanes", "laneSection"}));
}

// The ids keep the order in which the lanes are written, so comparing the result also checks the
// lane order. A missing group gives an empty list, which makes the comparison fail instead of
// dereferencing null.
std::vector<std::int64_t> ids_of(const OdrElement* group) {
  std::vector<std::int64_t> out;
  if (group != nullptr) {
    for (const OdrElement* lane : all(*group, "lane")) out.push_back(integer(*lane, "id"));
  }
  return out;
}

// The lanes are added out of order on purpose (right 2, left 1, right 1, left 2), so the expected
// order can only come from their side and ordinal.
TEST(LaneSection, OrdersLanesOutwardAndTakesTheCentreMarkFromTheInnerRightLane) {
  core::Map map;
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {40, 0, 0}));
  add_lane(map, road, Side::Right, 2);
  add_lane(map, road, Side::Left, 1);
  add_lane(map, road, Side::Right, 1).left_marking = {core::LineStyle::SolidBroken,
                                                     core::LineColor::Yellow};
  add_lane(map, road, Side::Left, 2);
  const OpenDriveDocument document = export_document(map);
  const OdrElement& section = first_section(document);
  // Left lanes are written from the outside in and right lanes from the inside out, so with the
  // centre lane between them the ids fall steadily across the road: 2, 1, 0, -1, -2.
  EXPECT_EQ(ids_of(nth(section, "left")), (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(ids_of(nth(section, "right")), (std::vector<std::int64_t>{-1, -2}));
  const OdrElement& centre = present(at(section, {"center", "lane"}));
  EXPECT_EQ(integer(centre, "id"), 0);
  EXPECT_EQ(text(centre, "type"), "none");
  // The mark is the left marking of the right lane with ordinal 1, although the lane with ordinal
  // 2 was added before it.
  const OdrElement& mark = present(nth(centre, "roadMark"));
  EXPECT_EQ(text(mark, "type"), "solid broken");
  EXPECT_EQ(text(mark, "color"), "yellow");
  EXPECT_DOUBLE_EQ(real(mark, "width"), 0.13);
  // The number in a lane's own id counts additions, while the target holds road, section and
  // written lane id. lane/r/0, the first one added, has ordinal 2 on the right and so ends up as
  // lane:0/0/-2. The trace follows the written order, not the order of addition.
  EXPECT_EQ(link_lines(document.trace),
            (std::vector<std::string>{"road/r road:0 exact", "lane/r/3 lane:0/0/2 exact",
                                      "lane/r/1 lane:0/0/1 exact", "lane/r/2 lane:0/0/-1 exact",
                                      "lane/r/0 lane:0/0/-2 exact"}));
}

TEST(LaneSection, OnlyRightLanesOrNoLanesAtAll) {
  core::Map map;
  core::Road& right_only = add_road(map, "a", line({0, 0, 0}, {40, 0, 0}));
  add_lane(map, right_only, Side::Right, 1).left_marking = {core::LineStyle::BrokenSolid,
                                                           core::LineColor::White};
  add_road(map, "b", line({0, 10, 0}, {40, 10, 0}));
  const OpenDriveDocument document = export_document(map);
  const OdrElement& a = first_section(document, 0);
  // A side with no lanes is left out altogether rather than written as an empty group.
  EXPECT_EQ(nth(a, "left"), nullptr);
  EXPECT_EQ(text(present(at(a, {"center", "lane", "roadMark"})), "type"), "broken solid");
  // A road without lanes still gets a section with a centre lane. There is no inner right lane to
  // take a mark from, so the mark is of type none and carries no width.
  const OdrElement& b = first_section(document, 1);
  EXPECT_EQ(nth(b, "left"), nullptr);
  EXPECT_EQ(nth(b, "right"), nullptr);
  const OdrElement& mark = present(at(b, {"center", "lane", "roadMark"}));
  EXPECT_EQ(text(mark, "type"), "none");
  EXPECT_EQ(text(mark, "color"), "white");
  EXPECT_EQ(mark.find("width"), nullptr);
}

// The lane's record written on its own, numbered 1.
std::optional<OdrElement> lane_record(ExportContext& context, const core::Road& road,
                                      const core::Lane& lane) {
  // Starts false, so a writer that fails, or is never run, counts as a failure. Output other than
  // exactly one element also gives nullopt, which lets the tests stop at has_value() before they
  // read the record.
  bool ok = false;
  auto written = written_elements(
      [&](OdrOut& out) { ok = write_lane(context, road, lane, 1, out).ok(); });
  if (!ok || written.size() != 1) return std::nullopt;
  return std::move(written.front());
}

TEST(LaneRecord, WidthsHeightsSpeedAndMaterials) {
  core::Map map;
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {40, 0, 0}));
  // The road is 40 m long. The first span begins before the road and the last begins right at its
  // end, so the concrete is expected from 0 and the asphalt not at all.
  road.pavement.spans = {{-5, core::PavedSurface::Concrete},
                         {10, core::UnpavedSurface::Gravel},
                         {40, core::PavedSurface::Asphalt}};
  const core::LaneId id = add_lane(map, road, Side::Right, 1).id;
  const core::Lane& plain = add_lane(map, road, Side::Left, 1);
  // The lane is looked up by id after the second lane has been added, so no reference taken before
  // that insertion has to stay valid.
  core::Lane& lane = *map.lanes.get_mut(id);
  // A smooth taper has zero slope at both knots. Going from 3 to 4 over 20 m gives a = 3, b = 0, c
  // = 3 * 1 / 20^2 = 3/400 and d = -2 * 1 / 20^3 = -2/8000; at 20 m that adds up to 3 + 3 - 2 = 4.
  lane.width = *core::WidthProfile::make({{0, 3}, {20, 4}}, core::Taper::Smooth);
  lane.height = core::LaneHeight{{core::HeightKnot{15, 0.1, 0.2}}};
  // The road and the lane get different limits so that the speed element shows its source: the
  // lane's own 10 is written, and the other lane, which has only the road's 20, gets no speed
  // element.
  road.speed_limit = core::SpeedLimit{20};
  lane.speed_limit = core::SpeedLimit{10};
  // The ids, the connection index and the road links are worked out from the map here, so the
  // context is built only after the roads and lanes are in place.
  ExportContext context{map, OpenDriveOptions{}, OpenDriveIds::assign(map), {}, {},
                        ConnectionIndex(map), RoadLinks(map, ConnectionIndex(map)), {}, {},
                        TraceLinks()};

  const auto record = lane_record(context, road, lane);
  ASSERT_TRUE(record.has_value());
  const auto widths = all(*record, "width");
  // One piece runs between the two knots and another starts at the last knot, 20 m, to cover the
  // rest of the lane.
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_DOUBLE_EQ(real(*widths[0], "a"), 3);
  EXPECT_DOUBLE_EQ(real(*widths[0], "b"), 0);
  EXPECT_DOUBLE_EQ(real(*widths[0], "c"), 3.0 / 400);
  EXPECT_DOUBLE_EQ(real(*widths[0], "d"), -2.0 / 8000);
  EXPECT_DOUBLE_EQ(real(*widths[1], "sOffset"), 20);
  // Heights at the lane's start and its knot; one at its end would cover nothing.
  const auto heights = all(*record, "height");
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_DOUBLE_EQ(real(*heights[0], "sOffset"), 0);
  EXPECT_DOUBLE_EQ(real(*heights[1], "sOffset"), 15);
  EXPECT_DOUBLE_EQ(real(*heights[1], "outer"), 0.2);
  EXPECT_DOUBLE_EQ(real(present(nth(*record, "speed")), "max"), 10);
  const auto materials = all(*record, "material");
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(text(*materials[0], "surface"), "concrete");
  // The span's station of -5 is moved up to the start of the lane, since an offset must not be
  // negative.
  EXPECT_DOUBLE_EQ(real(*materials[0], "sOffset"), 0);
  EXPECT_DOUBLE_EQ(real(*materials[0], "roughness"), 0.002);
  EXPECT_EQ(text(*materials[1], "surface"), "gravel");
  EXPECT_DOUBLE_EQ(real(*materials[1], "friction"), 0.6);

  // The same road and context, but a lane with no values of its own: speed and height are left
  // out, while one width and a road mark of type none are still written.
  const auto bare = lane_record(context, road, plain);
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(nth(*bare, "speed"), nullptr);
  EXPECT_EQ(nth(*bare, "height"), nullptr);
  EXPECT_EQ(all(*bare, "width").size(), 1u);
  EXPECT_EQ(text(present(nth(*bare, "roadMark")), "type"), "none");
}

TEST(LaneRecord, ALaterSectionCountsFromItsOwnStart) {
  core::Map map;
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {60, 0, 0}));
  const core::LaneId id = add_lane(map, road, Side::Right, 1).id;
  core::Lane& lane = *map.lanes.get_mut(id);
  // The lane covers stations 20 to 60, and every offset in its record is the station less 20.
  lane.station_range = {20, 60};
  // The first knot lies on the lane's start and gives offset 0 with slope (4 - 3) / (60 - 20) =
  // 1/40. The second lies on its end, where a piece would have no length, so one width is
  // expected.
  lane.width = *core::WidthProfile::make({{20, 3}, {60, 4}}, core::Taper::Linear);
  lane.height = core::LaneHeight{{core::HeightKnot{35, 0.1, 0.2}, core::HeightKnot{50, 0.3, 0.4}}};
  ExportContext context{map, OpenDriveOptions{}, OpenDriveIds::assign(map), {}, {},
                        ConnectionIndex(map), RoadLinks(map, ConnectionIndex(map)), {}, {},
                        TraceLinks()};
  const auto record = lane_record(context, road, lane);
  ASSERT_TRUE(record.has_value());
  const auto widths = all(*record, "width");
  ASSERT_EQ(widths.size(), 1u);
  EXPECT_DOUBLE_EQ(real(*widths[0], "sOffset"), 0);
  EXPECT_DOUBLE_EQ(real(*widths[0], "b"), 1.0 / 40);
  struct Height {
    double s_offset, inner, outer;
  };
  // The knots at 35 and 50 become offsets 15 and 30. The stretch before the first knot takes that
  // knot's heights, which is why 0.1 and 0.2 appear twice.
  const std::vector<Height> want = {{0, 0.1, 0.2}, {15, 0.1, 0.2}, {30, 0.3, 0.4}};
  const auto heights = all(*record, "height");
  // The sizes have to match before the loop, because it indexes both lists with the same counter.
  ASSERT_EQ(heights.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(real(*heights[i], "sOffset"), want[i].s_offset) << i;
    EXPECT_DOUBLE_EQ(real(*heights[i], "inner"), want[i].inner) << i;
    EXPECT_DOUBLE_EQ(real(*heights[i], "outer"), want[i].outer) << i;
  }
}

TEST(LaneWidths, APieceBeforeTheLanesStartIsReexpandedAboutIt) {
  core::Lane lane;
  lane.station_range = {30, 60};
  // The piece from 0 to 20 ends before the lane starts at 30 and is dropped. The one from 20 to 40
  // straddles the start, so its cubic is rewritten to count from 30, where the width is halfway
  // between 3.5 and 4.5. The knot at 40 becomes station 10.
  lane.width = *core::WidthProfile::make({{0, 3}, {20, 3.5}, {40, 4.5}}, core::Taper::Smooth);
  const auto pieces = lane_width_pieces(lane).pieces;
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_DOUBLE_EQ(pieces[0].station, 0);
  EXPECT_DOUBLE_EQ(pieces[1].station, 10);
  // The samples take in both ends of the shifted piece and two points between them. The cubic is
  // evaluated from the lane's start and compared with the profile at the road station; the
  // tolerance allows for rounding in the re-expansion.
  for (const double s : {30.0, 33.0, 37.5, 40.0}) {
    const double ds = s - 30;
    const auto& p = pieces[0];
    EXPECT_NEAR(p.a + ds * (p.b + ds * (p.c + ds * p.d)),
                core::WidthProfile::width_at(lane.width, s), 1e-12)
        << s;
  }

  // The only knot now lies after the lane's start at 30. A constant piece of width 3 fills the gap
  // from 0, and the knot itself follows at 45 - 30 = 15.
  lane.width = core::WidthProfile{{{45, 3}}, core::Taper::Linear};
  const auto late = lane_width_pieces(lane).pieces;
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0], (core::Poly3Piece{0, 3, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(late[1].station, 15);
}

TEST(LaneLinks, OrdinaryRoadsTakeDirectJointsAndConnectingRoadsEveryConnection) {
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {40, 0, 0}));
  const core::LaneId a1 = add_lane(map, a, Side::Right, 1).id;
  core::Road& b = add_road(map, "b", line({40, 0, 0}, {80, 0, 0}));
  const core::LaneId b1 = add_lane(map, b, Side::Right, 1).id;
  core::Road& c = add_road(map, "c", line({80, 0, 0}, {90, 0, 0}));
  // Belonging to a junction is what sets c apart as a connecting road; a and b stay ordinary
  // roads. The junction is inserted under the same id, and the movement from b to c names it as
  // well.
  c.junction = core::JunctionId("junction/j");
  const core::LaneId c1 = add_lane(map, c, Side::Right, 1).id;
  map.junctions.insert(core::JunctionId("junction/j"),
                       core::Junction{core::JunctionId("junction/j"), std::nullopt, {}, {}, {}});
  add_connection(map, a1, core::End::End, b1, core::End::Start);
  add_connection(map, b1, core::End::End, c1, core::End::Start, core::JunctionId("junction/j"));
  // Roads are fetched by id at each use, so the edits below do not rely on references taken before
  // later roads were added.
  const auto road = [&](const char* id) -> core::Road& {
    return *map.roads.get_mut(core::RoadId(id));
  };
  // Without road links in the map, both ordinary roads are written linked to each other where
  // their movement joins them, each with its lane link. The connecting road's start, where its
  // one movement comes from b's end, is written linked there, and its lane link with it.
  const OpenDriveDocument unlinked = export_document(map);
  // Each row holds the road's place in the output, the link to look at, and the written id and end
  // of the road it must name.
  for (const auto& [i, which, other, end] :
       {std::tuple{0, "successor", "1", "start"}, std::tuple{1, "predecessor", "0", "end"}}) {
    const OdrElement& written = present(nth(unlinked.root, "road", i));
    EXPECT_EQ(text(present(at(written, {"link", which})), "elementId"), other) << i;
    EXPECT_EQ(text(present(at(written, {"link", which})), "contactPoint"), end) << i;
    EXPECT_EQ(integer(present(at(written, {"lanes", "laneSection", "right", "lane", "link",
                                           which})),
                      "id"),
              -1)
        << i;
  }
  const OdrElement& implied = present(nth(unlinked.root, "road", 2));
  EXPECT_EQ(text(present(at(implied, {"link", "predecessor"})), "elementId"), "1");
  EXPECT_EQ(text(present(at(implied, {"link", "predecessor"})), "contactPoint"), "end");
  EXPECT_EQ(integer(present(at(implied, {"lanes", "laneSection", "right", "lane", "link",
                                          "predecessor"})),
                    "id"),
            -1);
  // The map now states the links itself and is exported again. b's successor stays unset, as b
  // ends at the junction.
  road("road/a").link.successor = core::RoadEndpoint{core::RoadId("road/b"), core::End::Start};
  road("road/b").link.predecessor = core::RoadEndpoint{core::RoadId("road/a"), core::End::End};
  road("road/c").link.predecessor = core::RoadEndpoint{core::RoadId("road/b"), core::End::End};

  const OpenDriveDocument document = export_document(map);
  const auto link_of = [&](std::size_t road) -> const OdrElement& {
    return present(at(present(nth(document.root, "road", road)),
                      {"lanes", "laneSection", "right", "lane", "link"}));
  };
  EXPECT_EQ(integer(present(nth(link_of(0), "successor")), "id"), -1);
  EXPECT_EQ(nth(link_of(0), "predecessor"), nullptr);
  const OdrElement& b_link = link_of(1);
  EXPECT_EQ(integer(present(nth(b_link, "predecessor")), "id"), -1);
  // The movement from b into c belongs to the junction, so b's lane has no successor link, while
  // c's lane does name b's lane as its predecessor.
  EXPECT_EQ(nth(b_link, "successor"), nullptr);
  EXPECT_EQ(integer(present(nth(link_of(2), "predecessor")), "id"), -1);

  // The direct movement appears twice, as a successor under a's lane and as a predecessor under
  // b's lane. The junction movement appears once, under the connecting road's lane.
  EXPECT_EQ(link_lines(document.trace),
            (std::vector<std::string>{
                "road/a road:0 exact", "lane/a/0 lane:0/0/-1 exact",
                "connection/0 lane:0/0/-1 collapsed successor", "road/b road:1 exact",
                "lane/b/0 lane:1/0/-1 exact", "connection/0 lane:1/0/-1 collapsed predecessor",
                "road/c road:2 exact", "lane/c/0 lane:2/0/-1 exact",
                "connection/1 lane:2/0/-1 collapsed predecessor"}));
}

TEST(LaneLinks, WrittenWithTheRoadLinkAtTheEndTheMovementJoins) {
  // a's end joins b's lane at b's start. A reader follows a's link to the end of b it names and
  // looks the lane number up in the section there: a's link is written naming b's start, where
  // the movement joins, whichever end of b the map's own link names, and the lane link with it
  // (b cut at 20 m has another lane of that number at its end).
  for (const core::End named : {core::End::Start, core::End::End}) {
    for (const bool cut : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (named == core::End::Start ? "start" : "end") << cut);
      core::Map map;
      const core::LaneId a1 =
          add_lane(map, add_road(map, "a", line({0, 0, 0}, {40, 0, 0})), Side::Right, 1).id;
      core::Road& b = add_road(map, "b", line({40, 0, 0}, {80, 0, 0}));
      const core::LaneId b1 = add_lane(map, b, Side::Right, 1).id;
      // The new lane is taken out of the first section, where add_lane put it, and moved to a
      // second one starting at 20 m. The section list, the lane's section index and both station
      // ranges have to be changed together to describe the same cut.
      if (cut) {
        core::Lane& later = add_lane(map, b, Side::Right, 1);
        b.sections.front().lanes.pop_back();
        b.sections.push_back(core::CrossSection{20, {later.id}});
        later.section = 1;
        later.station_range = {20, 40};
        map.lanes.get_mut(b1)->station_range = {0, 20};
      }
      map.roads.get_mut(core::RoadId("road/a"))->link.successor =
          core::RoadEndpoint{core::RoadId("road/b"), named};
      add_connection(map, a1, core::End::End, b1, core::End::Start);
      const OpenDriveDocument document = export_document(map);
      const OdrElement& a = present(nth(document.root, "road"));
      // The contact point is start in all four cases, also when the map's own link names b's end.
      EXPECT_EQ(text(present(at(a, {"link", "successor"})), "contactPoint"), "start");
      const OdrElement* link = at(first_section(document), {"right", "lane", "link"});
      // at() gives null when a step of the path is missing, so this stops the test before the
      // pointer is dereferenced.
      ASSERT_NE(link, nullptr);
      EXPECT_EQ(integer(present(nth(*link, "successor")), "id"), -1);
    }
  }
}

// Each lane of each section of the first road as "id: p<predecessors> s<successors>".
std::vector<std::string> section_links(const OpenDriveDocument& document) {
  std::vector<std::string> out;
  const OdrElement& lanes = present(at(present(nth(document.root, "road")), {"lanes"}));
  for (const OdrElement* section : all(lanes, "laneSection")) {
    for (const char* side : {"left", "right"}) {
      const OdrElement* group = nth(*section, side);
      if (group == nullptr) continue;
      for (const OdrElement* lane : all(*group, "lane")) {
        std::string line = std::to_string(integer(*lane, "id")) + ":";
        if (const OdrElement* link = nth(*lane, "link")) {
          // The links are listed in the order they are written, so the expected strings also fix
          // the order among several predecessors or successors.
          for (const OdrElement& end : link->children) {
            line += " " + std::string(end.name == "predecessor" ? "p" : "s") +
                    std::to_string(integer(end, "id"));
          }
        }
        out.push_back(line);
      }
    }
    // A bar closes each section, even one without lanes, so a lane written into the wrong section
    // shows up in the comparison.
    out.emplace_back("|");
  }
  return out;
}

TEST(LaneLinks, BetweenTheSectionsOfOneRoadBothWays) {
  // Sections at 0, 20 and 40 m: two right lanes merge into one and split again, and a left
  // lane runs back through all three. Each lane links to the section before and after it.
  core::Map map;
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {60, 0, 0}));
  // All three sections must exist before the first lane is added, because the helper below indexes
  // them.
  road.sections = {core::CrossSection{0, {}}, core::CrossSection{20, {}},
                   core::CrossSection{40, {}}};
  // add_lane puts each lane into the first section, so its id is popped there and pushed onto the
  // section wanted. The section index and station range are set to match: section 1 covers 20 to
  // 40.
  const auto lane = [&](std::size_t section, Side side, std::uint64_t ordinal) {
    core::Lane& added = add_lane(map, road, side, ordinal,
                                 side == Side::Left ? core::Direction::Backward
                                                    : core::Direction::Forward);
    road.sections.front().lanes.pop_back();
    road.sections[section].lanes.push_back(added.id);
    added.section = section;
    added.station_range = {20.0 * static_cast<double>(section), 20.0 * (section + 1.0)};
    return added.id;
  };
  const core::LaneId r01 = lane(0, Side::Right, 1), r02 = lane(0, Side::Right, 2),
                     l0 = lane(0, Side::Left, 1), r11 = lane(1, Side::Right, 1),
                     l1 = lane(1, Side::Left, 1), r21 = lane(2, Side::Right, 1),
                     r22 = lane(2, Side::Right, 2), l2 = lane(2, Side::Left, 1);
  using core::End;
  add_connection(map, r01, End::End, r11, End::Start);
  add_connection(map, r02, End::End, r11, End::Start);
  add_connection(map, r11, End::End, r21, End::Start);
  add_connection(map, r11, End::End, r22, End::Start);
  // Left lanes are driven against the stations, so their movements go from a lane's start to the
  // end of the lane in the section before.
  add_connection(map, l2, End::Start, l1, End::End);
  add_connection(map, l1, End::Start, l0, End::End);
  // Predecessor and successor follow the stations, not the direction of travel: the left lane of
  // the first section has a successor although traffic arrives from there. The middle right lane
  // carries both the merge and the split, as p-1 p-2 and s-1 s-2.
  EXPECT_EQ(section_links(export_document(map)),
            (std::vector<std::string>{"1: s1", "-1: s-1", "-2: s-1", "|",         //
                                      "1: p1 s1", "-1: p-1 p-2 s-1 s-2", "|",   //
                                      "1: p1", "-1: p-1", "-2: p-1", "|"}));
}

TEST(LaneLinks, TheLaneThatMeetsIsListedFirst) {
  // a's lane continues into b's lane 1 and splits into b's lane 2 beside it, the split found
  // first: a reader following a lane's first successor (CARLA's parser) is led into the lane
  // that meets it, so the lanes are listed nearest first; b's lanes have one predecessor each.
  core::Map map;
  core::Road& a = add_road(map, "a", line({0, 0, 0}, {40, 0, 0}));
  core::Lane& a1 = add_lane(map, a, Side::Right, 1);
  // The centrelines decide which lane is nearest. a's lane ends at y = -1.75, exactly where b's
  // lane 1 begins, while b's lane 2 begins 3.5 m to the side at -5.25.
  a1.centerline = line({0, -1.75, 0}, {40, -1.75, 0});
  core::Road& b = add_road(map, "b", line({40, 0, 0}, {80, 0, 0}));
  core::Lane& b1 = add_lane(map, b, Side::Right, 1);
  b1.centerline = line({40, -1.75, 0}, {80, -1.75, 0});
  core::Lane& b2 = add_lane(map, b, Side::Right, 2);
  b2.centerline = line({40, -5.25, 0}, {80, -5.25, 0});
  // lane/b/1 is the second lane added to b, the one with ordinal 2. Its connection goes in before
  // the straight one, so output in the order of insertion would give -2, -1 and fail below.
  add_connection(map, core::LaneId("lane/a/0"), core::End::End, core::LaneId("lane/b/1"),
                 core::End::Start);
  add_connection(map, core::LaneId("lane/a/0"), core::End::End, core::LaneId("lane/b/0"),
                 core::End::Start);
  const OpenDriveDocument document = export_document(map);
  const OdrElement& link =
      present(at(present(nth(document.root, "road", 0)), {"lanes", "laneSection", "right",
                                                          "lane", "link"}));
  std::vector<std::int64_t> successors;
  for (const OdrElement* successor : all(link, "successor")) {
    successors.push_back(integer(*successor, "id"));
  }
  EXPECT_EQ(successors, (std::vector<std::int64_t>{-1, -2}));
}

}  // namespace
}  // namespace korvane::opendrive
