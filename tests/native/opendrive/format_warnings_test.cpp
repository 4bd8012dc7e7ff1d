// The OpenDRIVE half of the format warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "opendrive/format_warnings.hpp"
#include "opendrive/odr_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;
using core::End;
using core::Side;

// The warning quotes only how many surfaces there are, so a surface with nothing but its id is
// enough.
void add_tin(core::Map& map, std::string_view name) {
  const core::TinSurfaceId id = core::TinSurfaceId::named(name);
  core::TinSurface surface;
  surface.id = id;
  map.tin_surfaces.insert(id, std::move(surface));
}

void add_cover(core::Map& map, std::string_view name) {
  const core::LandCoverId id = core::LandCoverId::named(name);
  core::LandCover cover;
  cover.id = id;
  map.land_covers.insert(id, std::move(cover));
}

void add_structure(core::Map& map, std::string_view name, core::StructureKind kind) {
  const core::StructureId id = core::StructureId::named(name);
  core::Structure structure;
  structure.id = id;
  structure.kind = std::move(kind);
  map.structures.insert(id, std::move(structure));
}

// The first supports are left default-constructed and the piers are appended after them. The
// warning adds both kinds into one number, so only the total of the two arguments shows in it.
core::Bridge bridge_with(std::size_t abutments, std::size_t piers) {
  core::Bridge bridge;
  bridge.supports.resize(abutments);
  for (std::size_t i = 0; i < piers; ++i) {
    bridge.supports.push_back({core::SupportKind::Pier, {}, {}});
  }
  return bridge;
}

// The height alone decides whether the roof counts as pitched; the part has no outline or other
// shape.
void add_roof(core::Map& map, std::string_view name, double height) {
  const core::BuildingPartId id(std::string("part/") + std::string(name));
  core::BuildingPart part;
  part.id = id;
  part.solid.roof.height = height;
  map.building_parts.insert(id, std::move(part));
}


// Holds the plural wording only. The sentence for a single structure differs in several words and
// is spelled out in the table.
std::string structures(int s, int p) {
  return "a <bridge> or <tunnel> is a stretch of road and a type, so the " + std::to_string(s) +
         " structures are written without their outlines or their " + std::to_string(p) +
         " piers and abutments, and a structure carrying several roads is written once on each";
}

const std::string kOneRoof =
    "an object outline is a ring of corner heights and has no ridge in it, so the 1 pitched roof "
    "is written as the height it reaches and not as the shape it is";

std::string lane_sentence(const char* lane, int k, const char* word) {
  return std::string("lane ") + lane + " has " + std::to_string(k) + " " + word +
         " outside a junction; OpenDRIVE allows more than one only for a lane of a connecting "
         "road";
}

// One and several differ in verbs and pronouns as well as in the noun, so each form is a whole
// sentence; names is the comma-separated list of connection ids that ends it.
std::string unsaid(int k, const std::string& names) {
  return (k == 1 ? "1 lane connection outside a junction joins lanes whose roads' links do not "
                   "lead to each other there, so no lane link can say it and it is not written: "
                 : std::to_string(k) +
                       " lane connections outside a junction join lanes whose roads' links do not "
                       "lead to each other there, so no lane link can say them and they are not "
                       "written: ") +
         names;
}

std::string unreached(int k, const std::string& names) {
  return (k == 1 ? "1 lane connection is written where a reader following the links out of the "
                   "lane it leaves does not find it"
                 : std::to_string(k) +
                       " lane connections are written where a reader following the links out of "
                       "the lane each leaves does not find them") +
         " (a lane's link names the lane entered, or its road's link a junction whose connection "
         "leads into a road that names it back): " +
         names;
}

// Links road `from`'s end to road `to`'s start, both ways.
void link(core::Map& map, const char* from, const char* to) {
  // Takes full ids such as "road/a", where add_road takes the bare "a". The pointer from get_mut
  // is used unchecked, so both roads must already be in the map.
  map.roads.get_mut(core::RoadId(from))->link.successor =
      core::RoadEndpoint{core::RoadId(to), End::Start};
  map.roads.get_mut(core::RoadId(to))->link.predecessor =
      core::RoadEndpoint{core::RoadId(from), End::End};
}

// Road a with lane a/0, roads b, c, d each with one lane, road x inside junction j.
core::Map lanes_map() {
  // The roads start with no links between them, so every link a case needs is made by its fill.
  // The first lane of road a gets the id lane/a/0, which is how the table names it.
  core::Map map;
  for (const char* name : {"a", "b", "c", "d"}) {
    core::Road& road = add_road(map, name, line({0, 0, 0}, {10, 0, 0}));
    add_lane(map, road, Side::Right, 1);
  }
  core::Road& x = add_road(map, "x", line({0, 0, 0}, {10, 0, 0}));
  x.junction = core::JunctionId("junction/j");
  add_lane(map, x, Side::Right, 1);
  return map;
}

// Points 2 m apart (in angle) on a circle of radius r turning left from the origin.
core::Curve circle_points(double r, int count) {
  std::vector<core::Point3> points;
  for (int i = 0; i < count; ++i) {
    // An arc of 2 m on radius r spans 2 / r radians, so on 15 m the points lie 0.133 rad apart.
    const double a = 2.0 * i / r;
    // The circle's centre is (0, r), so the first point is the origin and the curve sets off along
    // +x.
    points.push_back({r * std::sin(a), r - r * std::cos(a), 0});
  }
  return core::Curve{core::Polyline3{points}};
}

// Each case compares the whole list of warnings, so an extra sentence or a changed order fails as
// surely as a missing one. The fills that capture lane ids do so by reference, which holds because
// they run before this function returns.
TEST(OpenDriveFormatWarnings, Table) {
  const core::LaneId a("lane/a/0"), b("lane/b/0"), c("lane/c/0"), d("lane/d/0"), x("lane/x/0");
  const core::JunctionId j("junction/j");
  const struct {
    const char* what;
    std::function<void(core::Map&)> fill;
    std::vector<std::string> expected;
  } cases[] = {
      {"plain", [](core::Map&) {}, {}},
      {"two TIN surfaces",
       [](core::Map& m) {
         // Each count takes its own singular or plural: two surfaces stand beside "0 land covers"
         // here, and "0 TIN surfaces" beside "1 land cover" in the next case.
         add_tin(m, "t1");
         add_tin(m, "t2");
       },
       {"OpenDRIVE describes the road's own elevation and nothing of the ground beside it, so "
        "the map's 2 TIN surfaces and 0 land covers are not written"}},
      {"land covers alone", [](core::Map& m) { add_cover(m, "c"); },
       {"OpenDRIVE describes the road's own elevation and nothing of the ground beside it, so the "
        "map's 0 TIN surfaces and 1 land cover are not written"}},
      {"one tunnel", [](core::Map& m) { add_structure(m, "t", core::Tunnel{}); },
       {"a <bridge> or <tunnel> is a stretch of road and a type, so the 1 structure is written "
        "without its outline or its 0 piers and abutments, and a structure carrying several roads "
        "is written once on each"}},
      {"two bridges",
       [](core::Map& m) {
         // The supports of both bridges are summed: 2 + 3 for the first and 2 + 0 for the second
         // give the 7 expected.
         add_structure(m, "b1", bridge_with(2, 3));
         add_structure(m, "b2", bridge_with(2, 0));
       },
       {structures(2, 7)}},
      {"roofs",
       [](core::Map& m) {
         // Only the roof of height 0.5 is counted. A height of 0 is flat and NaN is no known
         // height, so neither may raise the number above 1.
         add_roof(m, "flat", 0);
         add_roof(m, "pitched", 0.5);
         add_roof(m, "unknown", std::nan(""));
       },
       {kOneRoof}},
      {"road forms",
       [](core::Map& m) {
         m.roads.get_mut(core::RoadId("road/b"))->form = core::RoadForm::SlipRoad;
       },
       {"OpenDRIVE has no form of way, only the road's <type>, so whether the 1 road that says so "
        "is a motorway carriageway, a slip road or a service road is not written"}},
      {"three continuations and two predecessors, counts first",
       [&](core::Map& m) {
         // Connections are numbered from 0 in the order they are added: a → b is connection/0, a →
         // c connection/1, a → d connection/2, and the two into a follow. The ids in the expected
         // text depend on this order.
         for (const auto& to : {b, c, d}) add_connection(m, a, End::End, to, End::Start);
         add_connection(m, b, End::End, a, End::Start);
         add_connection(m, c, End::End, a, End::Start);
         // Added last, yet its sentence is expected first: the order of the warnings does not
         // follow the order in which the map was filled.
         add_roof(m, "late", 1);
       },
       // The roads, linked to nothing in the map, are written linked where the movements
       // join them: each movement is said by a lane link of one of its roads, but a's end
       // names b alone, so a reader following a's links finds neither a → c nor a → d.
       {kOneRoof, lane_sentence("lane/a/0", 3, "continuations"),
        lane_sentence("lane/a/0", 2, "predecessors"),
        unreached(2, "connection/1, connection/2")}},
      // a's end names b, so x's lane link alone says a → x: a reader following a's links
      // into b does not find it.
      {"one continuation inside a junction",
       [&](core::Map& m) {
         link(m, "road/a", "road/b");
         add_connection(m, a, End::End, b, End::Start);
         add_connection(m, a, End::End, x, End::Start, j);
       },
       {unreached(1, "connection/1")}},
      // A polyline on a 15 m circle is written as cubics along it: its lane, 3.5 m to the
      // outside, bows from the map's straight lane by the sagitta of a chord of
      // 2 · 18.5 / 15 m on 18.5 m.
      {"a tight polyline",
       [](core::Map& m) {
         // The sagitta is about chord² / (8 · radius): a chord of 2.467 m on 18.5 m gives 6.084 /
         // 148 = 0.041 m, the figure in the sentence.
         m.roads.get_mut(core::RoadId("road/b"))->reference_line = circle_points(15, 6);
       },
       {"road/b: OpenDRIVE has no polyline, so its reference line is written as one piece from "
        "each of its points to the next, and lanes beside it lie up to 0.041 m from where the map "
        "has them"}},
      {"a gentle polyline",
       [](core::Map& m) {
         // The same sum on 3003.5 m gives 4.009 / 24028, under 0.2 mm, which is too little to be
         // worth a warning.
         m.roads.get_mut(core::RoadId("road/b"))->reference_line = circle_points(3000, 6);
       },
       {}},
      {"a lane of a connecting road, one continuation where its road link leads",
       [&](core::Map& m) {
         link(m, "road/x", "road/b");
         // Neither movement is given a junction, though x is a connecting road. The one to b
         // follows x's road link and is written; the one to c has no link to carry it. Two
         // continuations raise no lane sentence here, since a connecting road's lane may have
         // them.
         add_connection(m, x, End::End, b, End::Start);
         add_connection(m, x, End::End, c, End::Start);
       },
       {unsaid(1, "connection/1")}},
      {"exits of a connecting road in its junction, one where its road link leads",
       [&](core::Map& m) {
         link(m, "road/x", "road/b");
         // Unlike the case above, these movements belong to junction j, so the ones to c and d get
         // the sentence about junction connections instead.
         for (const auto& to : {b, c, d}) add_connection(m, x, End::End, to, End::Start, j);
       },
       {"2 lane connections in junctions lead on from a connecting road to a lane its road's "
        "links do not lead to, and no junction connection a reader can follow says them, so "
        "they are not written: connection/1, connection/2"}},
      {"a road link one way says the movement",
       [&](core::Map& m) {
         // Set by hand because link() would also fill in b's predecessor. With a's side alone, the
         // movements in both directions must still pass without a warning.
         m.roads.get_mut(core::RoadId("road/a"))->link.successor =
             core::RoadEndpoint{core::RoadId("road/b"), End::Start};
         add_connection(m, a, End::End, b, End::Start);
         add_connection(m, b, End::Start, a, End::End);
       },
       {}},
  };
  for (const auto& c : cases) {
    // Every case gets a fresh map, so nothing one fill adds can leak into the next.
    core::Map map = lanes_map();
    c.fill(map);
    EXPECT_EQ(opendrive_format_warnings(map), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace korvane::opendrive
