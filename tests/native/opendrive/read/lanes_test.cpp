// Lane sections, lanes, widths, road marks and speeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/lane_lines.hpp"
#include "opendrive/read/read_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using core::WidthKnot;
using testing::document;
using testing::geometry;
using testing::read_failure;
using testing::without_georeference;
using testing::read_text;
using testing::road_with;

std::string width(double s_offset, double a, double b = 0, double c = 0, double d = 0) {
  return support::format("<width sOffset=\"{}\" a=\"{}\" b=\"{}\" c=\"{}\" d=\"{}\"/>", s_offset,
                         a, b, c, d);
}

std::string lane(std::int64_t id, std::string_view body = "", std::string_view type = "driving") {
  const std::string inner = body.empty() ? width(0, 3.5) : std::string(body);
  return support::format("<lane id=\"{}\" type=\"{}\">{}</lane>", id, type, inner);
}

// A 50 m road along +x with one section of these left and right lanes.
std::string section_road(std::string_view left, std::string_view right,
                         std::string_view center = "", std::string_view attributes = "") {
  return support::format(
      "<road id=\"1\" length=\"50\" junction=\"-1\" {}><planView>{}</planView><lanes>"
      "<laneSection s=\"0\"><left>{}</left><center><lane id=\"0\" type=\"none\">{}</lane>"
      "</center><right>{}</right></laneSection></lanes></road>",
      attributes, geometry(0, 0, 0, 0, 50), left, center, right);
}

ReadMap read_ok(const std::string& roads) {
  auto read = read_text(document(roads));
  EXPECT_TRUE(read.ok()) << read.error().message();
  return read.ok() ? std::move(read).value() : ReadMap{};
}

std::vector<const core::Lane*> lanes_of(const ReadMap& read) {
  std::vector<const core::Lane*> out;
  const core::Road* road = read.network.roads.get(core::RoadId("road/1"));
  if (road == nullptr) return out;
  for (const core::LaneId& id : road->lanes) out.push_back(read.network.lanes.get(id));
  return out;
}


TEST(ReadLanes, PassesByHandednessAndNumbering) {
  const std::string road = section_road(lane(1), lane(-1) + lane(-2));
  const struct {
    const char* rule;
    std::vector<std::int64_t> order;
    std::vector<core::Side> sides;
    std::vector<core::Direction> directions;
    std::vector<std::uint64_t> ordinals;
  } cases[] = {
      {"RHT", {-1, -2, 1}, {core::Side::Right, core::Side::Right, core::Side::Left},
       {core::Direction::Forward, core::Direction::Forward, core::Direction::Backward}, {1, 2, 1}},
      {"LHT", {1, -1, -2}, {core::Side::Left, core::Side::Right, core::Side::Right},
       {core::Direction::Forward, core::Direction::Backward, core::Direction::Backward},
       {1, 1, 2}},
  };
  for (const auto& c : cases) {
    const std::string text = section_road(lane(1), lane(-1) + lane(-2), "",
                                          support::format("rule=\"{}\"", c.rule));
    const ReadMap read = read_ok(text);
    const auto lanes = lanes_of(read);
    ASSERT_EQ(lanes.size(), 3u);
    std::vector<std::string> refs;
    for (const auto& link : read.trace.links) refs.emplace_back(link.ref);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(lanes[i]->side, c.sides[i]) << c.rule << i;
      EXPECT_EQ(lanes[i]->direction, c.directions[i]) << c.rule << i;
      EXPECT_EQ(lanes[i]->ordinal, c.ordinals[i]) << c.rule << i;
      EXPECT_EQ(lanes[i]->id, core::LaneId(support::format("lane/1/{}", i)));
      EXPECT_EQ(refs[i], support::format("lane:1/0/{}", c.order[i]));
    }
    EXPECT_EQ(refs[3], "road:1");
  }
  // Numbers that leave one out, repeat one, or give a side lane 0 are read as they stand.
  const struct {
    std::string left, right;
    std::size_t lanes;
    std::string warning;
  } numbered[] = {
      {"", lane(-1) + lane(-3), 2,
       "1 side of a lane section is not numbered 1, 2, … outwards, and its lanes are read "
       "outwards in the order of their numbers"},
      {lane(1) + lane(1), "", 1,
       "1 lane repeats the number of a lane before it in its section, and is not read"},
      {"", lane(0) + lane(-1), 1,
       "1 lane numbered 0 beside the centre is the centre lane, and is not read as a lane of a "
       "side"},
  };
  for (const auto& c : numbered) {
    const ReadMap read = read_ok(section_road(c.left, c.right));
    EXPECT_EQ(lanes_of(read).size(), c.lanes) << c.warning;
    EXPECT_EQ(without_georeference(read.warnings), std::vector<std::string>{c.warning});
  }
  // Lane 2 written inside <right> is the second left lane.
  const ReadMap inside = read_ok(section_road(lane(1), lane(2) + lane(-1)));
  const auto lanes = lanes_of(inside);
  ASSERT_EQ(lanes.size(), 3u);
  EXPECT_EQ(lanes[2]->side, core::Side::Left);
  EXPECT_EQ(lanes[2]->ordinal, 2u);
}

TEST(ReadLanes, WidthClasses) {
  // A 50 m section; records at sOffset 0 and 20 (L₁ = 20).
  const struct {
    const char* name;
    std::string widths;
    std::vector<WidthKnot> knots;
    core::Taper taper;
    std::vector<std::string> warnings;
  } cases[] = {
      {"constant", width(0, 3.5), {{0, 3.5}}, core::Taper::Linear, {}},
      {"linear then constant", width(0, 3.0, 0.025) + width(20, 3.5), {{0, 3.0}, {20, 3.5}},
       core::Taper::Linear, {}},
      {"a step", width(0, 3.0) + width(20, 3.5), {{20, 3.0}, {20, 3.5}}, core::Taper::Linear,
       {"1 `<width>` record starts at another width than the record before ends at, and the "
        "lane is read to step there, over the micrometre either side of the record's start"}},
      // The least step said is a millimetre.
      {"a step of 5 mm", width(0, 3.5) + width(20, 3.505), {{20, 3.5}, {20, 3.505}},
       core::Taper::Linear,
       {"1 `<width>` record starts at another width than the record before ends at, and the "
        "lane is read to step there, over the micrometre either side of the record's start"}},
      {"a smooth ease", width(0, 3.0, 0, 3 * 0.5 / 2500, -2 * 0.5 / 125000),
       {{0, 3.0}, {50, 3.5}}, core::Taper::Smooth, {}},
      // A lane opening from nothing is as wide as the file says, 0 m included: nothing is
      // held.
      {"opening from nothing", width(0, 0, 0.035), {{0, 0}, {50, 1.75}}, core::Taper::Linear, {}},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(section_road("", lane(-1, c.widths)));
    const auto lanes = lanes_of(read);
    ASSERT_EQ(lanes.size(), 1u) << c.name;
    EXPECT_EQ(lanes[0]->width.knots.size(), c.knots.size()) << c.name;
    for (std::size_t i = 0; i < std::min(c.knots.size(), lanes[0]->width.knots.size()); ++i) {
      EXPECT_NEAR(lanes[0]->width.knots[i].station, c.knots[i].station, 1e-12) << c.name;
      EXPECT_NEAR(lanes[0]->width.knots[i].width, c.knots[i].width, 1e-12) << c.name;
    }
    EXPECT_EQ(lanes[0]->width.taper, c.taper) << c.name;
    EXPECT_EQ(without_georeference(read.warnings), c.warnings) << c.name;
  }
}

TEST(ReadLanes, SampledWidths) {
  // A smooth ease from 3 to 3.5 over [0, 20), then a straight run: sampled in steps a hair
  // shorter than 2 m (eleven, then sixteen, sharing no knot), each knot on the file's width.
  const double c = 3 * 0.5 / 400, d = -2 * 0.5 / 8000;
  const ReadMap mixed =
      read_ok(section_road("", lane(-1, width(0, 3.0, 0, c, d) + width(20, 3.5, 0.01))));
  const core::WidthProfile& eased = lanes_of(mixed)[0]->width;
  EXPECT_EQ(eased.taper, core::Taper::Linear);
  EXPECT_EQ(eased.knots.size(), 12u + 17u);
  for (const WidthKnot& knot : eased.knots) {
    const double s = knot.station;
    const double file = s < 20 || (s == 20 && &knot == &eased.knots[11])
                            ? 3.0 + s * s * (c + s * d)
                            : 3.5 + 0.01 * (s - 20);
    EXPECT_NEAR(knot.width, file, 1e-12) << s;
  }
  EXPECT_NEAR(core::WidthProfile::width_at(eased, 10), 3.25, 1e-12);
  EXPECT_EQ(without_georeference(mixed.warnings),
            std::vector<std::string>{"a lane has one kind of taper in the IR, so 1 lane that mixes "
                                     "a smooth ease with a straight run is sampled into straight "
                                     "runs"});
  // A free cubic dipping below zero: sampled, and held at 0 m there (the lane is wide
  // elsewhere, so it is as narrow as the file says and no narrower than nothing).
  const ReadMap free = read_ok(section_road("", lane(-1, width(0, 1, -0.2, 0.004, 0))));
  const core::WidthProfile& dipping = lanes_of(free)[0]->width;
  for (const WidthKnot& knot : dipping.knots) EXPECT_GE(knot.width, 0);
  EXPECT_DOUBLE_EQ(core::WidthProfile::width_at(dipping, 0), 1);
  EXPECT_DOUBLE_EQ(core::WidthProfile::width_at(dipping, 20), 0);
  EXPECT_EQ(without_georeference(free.warnings),
            (std::vector<std::string>{
                "a lane width is a taper between knots in the IR, so the free cubic `<width>` of 1 "
                "lane is sampled into straight runs",
                "a lane is no narrower than nothing, so 1 lane whose `<width>` goes below zero is "
                "held at 0 m there"}));
}

TEST(ReadLanes, BordersAreMeasuredBeyondTheLanesInside) {
  const std::string border = "<border sOffset=\"0\" a=\"-6\" b=\"0\" c=\"0\" d=\"0\"/>";
  const ReadMap read = read_ok(section_road("", lane(-1, width(0, 3.5)) + lane(-2, border)));
  const auto lanes = lanes_of(read);
  ASSERT_EQ(lanes.size(), 2u);
  EXPECT_EQ(lanes[1]->width, core::WidthProfile::constant(2.5));
  EXPECT_EQ(without_georeference(read.warnings),
            std::vector<std::string>{"the IR measures a lane by its width, so the `<border>` of 1 "
                                     "lane is read as the distance beyond the lane inside it, "
                                     "sampled along the section"});
  // With a lane offset the border is still the edge's own distance from the reference line:
  // the lanes inside it start at the offset, so a border lane is as wide as what is left.
  const struct {
    double offset;
    std::string left, right;
    double width;  // of the border lane
    double edge;   // its outer edge, across the road
  } offset_cases[] = {
      {1, "", lane(-1, width(0, 3.5)) + lane(-2, border), 3.5, -6},
      {-1, "", lane(-1, width(0, 3.5)) + lane(-2, border), 1.5, -6},
      {1, lane(1, width(0, 3)) + lane(2, "<border sOffset=\"0\" a=\"5\"/>"), "", 1, 5},
  };
  for (const auto& c : offset_cases) {
    std::string text = section_road(c.left, c.right);
    text.replace(text.find("<lanes>"), 7,
                 support::format("<lanes><laneOffset s=\"0\" a=\"{}\"/>", c.offset));
    const ReadMap offset = read_ok(text);
    const auto laid = lanes_of(offset);
    ASSERT_EQ(laid.size(), 2u) << c.offset;
    EXPECT_EQ(laid[1]->width, core::WidthProfile::constant(c.width)) << c.offset;
    const core::Curve& outer =
        c.edge < 0 ? laid[1]->right_boundary : laid[1]->left_boundary;
    for (const core::Point3& p : std::get<core::Polyline3>(outer.shape).points) {
      EXPECT_NEAR(p.y, c.edge, 1e-12) << c.offset;
    }
  }
  // A lane with neither covers nothing: it is read 0 m wide (held at the floor of a lane that
  // is never wide), the lane outside it starting where the one inside ends, and said.
  const ReadMap bare = read_ok(section_road("", "<lane id=\"-1\" type=\"none\"/>" + lane(-2)));
  const auto laid = lanes_of(bare);
  ASSERT_EQ(laid.size(), 2u);
  EXPECT_EQ(laid[0]->width, core::WidthProfile::constant(1e-4));
  for (const core::Point3& p : std::get<core::Polyline3>(laid[1]->right_boundary.shape).points) {
    EXPECT_NEAR(p.y, -3.5001, 1e-12);
  }
  EXPECT_EQ(without_georeference(bare.warnings),
            std::vector<std::string>{
                "1 lane states neither a `<width>` nor a `<border>`, and is read as 0 m wide "
                "along its section, held at 0.0001 m as a lane that is never wide is"});
  EXPECT_EQ(bare.warnings.back().substr(bare.warnings.back().rfind(" (")),
            " (line 4, road 1, lane -1 of the section at s=0)");
}

TEST(ReadLanes, SectionsOutOfOrderAreReadInStationOrder) {
  // Sections written at s = 0, 30, 10 (as a lane merge is written) run 0–10, 10–30, 30–50:
  // each to the next along the road, with a warning naming them as written.
  const auto section = [](double s, const std::string& right) {
    return support::format("<laneSection s=\"{}\"><center><lane id=\"0\" type=\"none\"/>"
                           "</center><right>{}</right></laneSection>",
                           s, right);
  };
  const ReadMap read = read_ok(support::format(
      "<road id=\"1\" length=\"50\" junction=\"-1\"><planView>{}</planView><lanes>{}{}{}"
      "</lanes></road>",
      geometry(0, 0, 0, 0, 50), section(0, lane(-1)), section(30, lane(-1) + lane(-2)),
      section(10, lane(-1, width(0, 3.0)))));
  const core::Road* road = read.network.roads.get(core::RoadId("road/1"));
  ASSERT_NE(road, nullptr);
  ASSERT_EQ(road->sections.size(), 3u);
  const double starts[] = {0, 10, 30};
  const double ends[] = {10, 30, 50};
  const std::size_t counts[] = {1, 1, 2};
  const double widths[] = {3.5, 3.0, 3.5};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(road->sections[i].station, starts[i]);
    ASSERT_EQ(road->sections[i].lanes.size(), counts[i]);
    const core::Lane* first = read.network.lanes.get(road->sections[i].lanes[0]);
    EXPECT_EQ(first->station_range, std::make_pair(starts[i], ends[i]));
    EXPECT_EQ(first->width, core::WidthProfile::constant(widths[i]));
  }
  EXPECT_EQ(without_georeference(read.warnings),
            std::vector<std::string>{"road 1: the lane sections are given at s = 0, 30, 10, not "
                                     "in order along the road, and are read in the order of "
                                     "their stations"});
}

TEST(ReadLanes, EveryVertexLiesOnTheFilesCurve) {
  // Arcs turning left, lanes 1 and -1 of 3.5 m: every vertex of each lane's centre line on
  // its circle, no two further apart than the 2 m sampling (so none is put on a chord), the
  // outer lane's included; on the tight arc the left lane's outer edge lies past the centre.
  const struct {
    double radius, length;
  } cases[] = {{15, 20}, {2.69, 5}};
  for (const auto& c : cases) {
    const std::string arc = support::format("<arc curvature=\"{}\"/>", 1 / c.radius);
    std::string text = section_road(lane(1), lane(-1));
    text.replace(text.find("<planView>"), text.find("</planView>") - text.find("<planView>"),
                 "<planView>" + geometry(0, 0, 0, 0, c.length, arc));
    const ReadMap read = read_ok(text);
    for (const core::Lane* laid : lanes_of(read)) {
      const double t = laid->side == core::Side::Left ? 1.75 : -1.75;
      const auto vertices = core::lane_centerline_vertices(*laid, 2.0);
      ASSERT_TRUE(vertices.ok());
      EXPECT_EQ(vertices->size(), std::get<core::Polyline3>(laid->centerline.shape).points.size())
          << c.radius;
      for (std::size_t i = 0; i < vertices->size(); ++i) {
        const core::Point3& p = (*vertices)[i];
        EXPECT_NEAR(std::hypot(p.x, p.y - c.radius), std::fabs(c.radius - t), 1e-9) << c.radius;
        if (i > 0) {
          EXPECT_LE(core::plan_distance((*vertices)[i - 1], p), 2.0) << c.radius;
        }
      }
    }
  }
}

TEST(ReadLanes, MarksColoursTypesAndSpeeds) {
  const std::string marked =
      width(0, 3.5) + "<roadMark sOffset=\"0\" type=\"broken broken\" color=\"blue\"/>" +
      "<speed sOffset=\"0\" max=\"50\" unit=\"km/h\"/>";
  const std::string centre = "<roadMark sOffset=\"0\" type=\"solid solid\" color=\"yellow\"/>";
  const ReadMap read = read_ok(section_road(lane(1, width(0, 3) + "<speed sOffset=\"0\" max=\"0\"/>", "tram"),
                                            lane(-1, marked, "HOV"), centre));
  const auto lanes = lanes_of(read);
  ASSERT_EQ(lanes.size(), 2u);
  EXPECT_EQ(lanes[0]->right_marking, (core::BoundaryMarking{core::LineStyle::Broken, core::LineColor::White}));
  EXPECT_EQ(lanes[0]->left_marking,
            (core::BoundaryMarking{core::LineStyle::SolidSolid, core::LineColor::Yellow}));
  EXPECT_EQ(lanes[1]->right_marking,
            (core::BoundaryMarking{core::LineStyle::SolidSolid, core::LineColor::Yellow}));
  EXPECT_EQ(lanes[0]->lane_type, core::LaneType::Driving);
  EXPECT_EQ(lanes[1]->lane_type, core::LaneType::Restricted);
  ASSERT_TRUE(lanes[0]->speed_limit.has_value());
  EXPECT_DOUBLE_EQ(lanes[0]->speed_limit->value, 50 / 3.6);
  EXPECT_FALSE(lanes[1]->speed_limit.has_value());
  EXPECT_EQ(without_georeference(read.warnings),
            (std::vector<std::string>{
                "the IR has no BrokenBroken marking, so 1 boundary of that kind is read as broken",
                "the IR paints in white and yellow, so 1 Blue marking is read as white",
                "the IR has eight lane types, so 1 lane of type HOV is read as driving",
                "the IR has eight lane types, so 1 lane of type Tram is read as restricted",
                "a speed limit is a positive speed in the IR, so the `<speed>` of 1 lane that "
                "states none is dropped"}));
  // Words the standard does not list: as found.
  const ReadMap odd = read_ok(section_road(
      "", lane(-1, width(0, 3.5) + "<roadMark type=\"zigzag\" color=\"pink\"/><roadMark "
                                   "type=\"solid\" color=\"white\"/>", "tarmac")));
  EXPECT_EQ(lanes_of(odd)[0]->lane_type, core::LaneType::None);
  EXPECT_EQ(lanes_of(odd)[0]->right_marking.marking, core::LineStyle::Solid);
  EXPECT_EQ(without_georeference(odd.warnings),
            (std::vector<std::string>{
                "a lane boundary has one marking in the IR, so 1 lane whose `<roadMark>` changes "
                "along it keeps its first",
                "the IR has no zigzag marking, so 1 boundary of that kind is read as solid",
                "the IR paints in white and yellow, so 1 pink marking is read as white",
                "the IR has eight lane types, so 1 lane of type tarmac is read as none"}));
  // Words with braces, on two lanes: each as the file has it, the counts in the plural.
  const std::string braced = width(0, 3.5) + "<roadMark type=\"{n}|{x}\" color=\"{is|are}\"/>";
  const ReadMap braces = read_ok(section_road(
      "", lane(-1, braced, "{lane|lanes}") + lane(-2, braced, "{lane|lanes}")));
  EXPECT_EQ(without_georeference(braces.warnings),
            (std::vector<std::string>{
                "the IR has no {n}|{x} marking, so 2 boundaries of that kind are read as solid",
                "the IR paints in white and yellow, so 2 {is|are} markings are read as white",
                "the IR has eight lane types, so 2 lanes of type {lane|lanes} are read as none"}));
}

TEST(ReadLanes, SectionsAndHeights) {
  const std::string two_sections = support::format(
      "<road id=\"1\" length=\"50\" junction=\"-1\"><planView>{}</planView><lanes>"
      "<laneSection s=\"0\"><right>{}</right></laneSection>"
      "<laneSection s=\"{}\"><right>{}</right></laneSection></lanes></road>",
      geometry(0, 0, 0, 0, 50), lane(-1), "{}",
      lane(-1, width(0, 3.5) + "<height sOffset=\"0\" inner=\"0.15\" outer=\"0.15\"/>",
           "sidewalk"));
  const ReadMap read = read_ok(support::format(two_sections, 20));
  const core::Road* road = read.network.roads.get(core::RoadId("road/1"));
  ASSERT_NE(road, nullptr);
  ASSERT_EQ(road->sections.size(), 2u);
  EXPECT_EQ(road->sections[1].station, 20);
  const auto lanes = lanes_of(read);
  EXPECT_EQ(lanes[1]->station_range, (std::pair<double, double>{20, 50}));
  EXPECT_EQ(lanes[1]->height.knots, (std::vector<core::HeightKnot>{{20, 0.15, 0.15}}));
  EXPECT_NEAR(core::Curve::start(lanes[1]->centerline).z, 0.15, 1e-12);
  EXPECT_EQ(lanes[0]->height.knots.size(), 0u);
  // A section where the plan view ends, or past it, holds nothing of the road: left out.
  for (const char* s : {"50", "60"}) {
    const ReadMap beyond = read_ok(support::format(two_sections, s));
    const core::Road* one = beyond.network.roads.get(core::RoadId("road/1"));
    ASSERT_NE(one, nullptr) << s;
    EXPECT_EQ(one->sections.size(), 1u) << s;
    EXPECT_EQ(without_georeference(beyond.warnings),
              std::vector<std::string>{"1 lane section starts where the road's plan view ends, or "
                                       "past it, and is left out"})
        << s;
  }
  // A NaN station is no station at all.
  EXPECT_EQ(read_failure(document(support::format(two_sections, "nan"))),
            "the document is not OpenDRIVE: line 4: the s of <laneSection> is \"nan\", which is "
            "not a finite number");
}

}  // namespace
}  // namespace korvane::opendrive

namespace korvane::opendrive {
namespace {

TEST(ReadLanes, LanesEndWhereThePlanViewEnds) {
  // The plan view runs 10 m: the road is 10 m long whatever length it states, its lanes end
  // there (not at the last sample before a shorter length, 8 m with a 2 m step), and a
  // length that disagrees is said with both lengths.
  for (const double stated : {9.0, 10.0, 12.0}) {
    const std::string text = support::format(
        "<road id=\"1\" length=\"{}\" junction=\"-1\"><planView>{}</planView><lanes>"
        "<laneSection s=\"0\"><center><lane id=\"0\" type=\"none\"/></center><right>{}"
        "</right></laneSection></lanes></road>",
        stated, testing::geometry(0, 0, 0, 0, 10), lane(-1));
    const ReadMap read = read_ok(text);
    const auto lanes = lanes_of(read);
    ASSERT_EQ(lanes.size(), 1u);
    EXPECT_NEAR(core::Curve::end(lanes[0]->centerline).x, 10.0, 1e-9) << stated;
    EXPECT_NEAR(core::Curve::start(lanes[0]->centerline).x, 0.0, 1e-9) << stated;
    EXPECT_EQ(lanes[0]->station_range, std::make_pair(0.0, 10.0)) << stated;
    EXPECT_EQ(without_georeference(read.warnings),
              stated == 10 ? std::vector<std::string>{}
                           : std::vector<std::string>{support::format(
                                 "road 1: its `length` is {} m, but its plan view ends at "
                                 "s=10; the road is read as long as its plan view",
                                 stated)})
        << stated;
  }
}


TEST(ReadLanes, LanesEndWhereTheFilesCurveEnds) {
  // u = 10 p, v = 2 p² over p in [0, 1]: the curve ends at (10, 2), about 10.26 m along.
  const std::string cubic =
      "<paramPoly3 aU=\"0\" bU=\"10\" cU=\"0\" dU=\"0\" aV=\"0\" bV=\"0\" cV=\"2\" "
      "dV=\"0\" pRange=\"normalized\"/>";
  // v = 0.02 u², walked into a polyline ending at (10, 2).
  const std::string walked = "<poly3 a=\"0\" b=\"0\" c=\"0.02\" d=\"0\"/>";
  struct Case {
    const char* name;
    std::string geometries;
    double length;         // the road's stated length
    double end_x, end_y;   // where the lane's centre line ends (lane centre 1.75 m right)
    double tolerance = 1e-6;  // of the lane's end from 1.75 m beside the reference line's
  };
  const std::vector<Case> cases = {
      // Lines: the plan view is the road, even where the stated length falls short.
      {"line", testing::geometry(0, 0, 0, 0, 10), 9.5, 10, -1.75},
      // A cubic is read along its length up to the length stated: cut short of its end, or
      // run on straight past it; the lanes reach the reference line's end either way.
      {"cubic stated short", testing::geometry(0, 0, 0, 0, 10.2, cubic), 10.2, 0, 0},
      {"cubic stated long", testing::geometry(0, 0, 0, 0, 10.4, cubic), 10.4, 0, 0},
      // A poly3 ends 10.2 m along its curve, where the map's walk of it ends too.
      {"walked poly3", testing::geometry(0, 0, 0, 0, 10.2, walked), 10.2, 0, 0},
      // A cubic stated short of its end, then a line from the end: the lanes end with the
      // line, where the file puts it.
      {"cubic then line",
       testing::geometry(0, 0, 0, 0, 10.2, cubic) +
           testing::geometry(10.2, 10, 2, std::atan2(4.0, 10.0), 5),
       15.2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sections =
        "<laneSection s=\"0\"><center><lane id=\"0\" type=\"none\"/></center><right>" +
        lane(-1) + "</right></laneSection>";
    const ReadMap read = read_ok(support::format(
        "<road id=\"1\" length=\"{}\" junction=\"-1\"><planView>{}</planView><lanes>{}"
        "</lanes></road>",
        c.length, c.geometries, sections));
    const auto lanes = lanes_of(read);
    ASSERT_FALSE(lanes.empty());
    const core::Road* road = read.network.roads.get(core::RoadId("road/1"));
    const core::Point3 reference_end = core::Curve::end(road->reference_line);
    const core::Point3 lane_end = core::Curve::end(lanes.back()->centerline);
    if (c.end_x != 0 || c.end_y != 0) {
      EXPECT_NEAR(lane_end.x, c.end_x, 1e-9);
      EXPECT_NEAR(lane_end.y, c.end_y, 1e-9);
    } else {
      // The lane's centre line ends 1.75 m to the right of the reference line's end.
      const double gap = std::hypot(lane_end.x - reference_end.x, lane_end.y - reference_end.y);
      EXPECT_NEAR(gap, 1.75, c.tolerance);
    }
  }
}

TEST(ReadLanes, AWidthStepsAtItsOwnStation) {
  // Lane -1 of an 80 m road steps at s = 40, lane -2 (2 m) outside it: whatever follows the
  // step, both lanes change there, within a micrometre either side, and nowhere else.
  const auto border = [](double s_offset, double a) {
    return support::format("<border sOffset=\"{}\" a=\"{}\" b=\"0\" c=\"0\" d=\"0\"/>",
                           s_offset, a);
  };
  const auto cubic = [](double x) { return 3.5 + x * x * (0.001 - 0.00001 * x); };
  const struct {
    const char* name;
    std::string records;              // lane -1's
    std::function<double(double)> file;  // its width at s by the file, the step's record on
    std::string place;                // the step warning's
  } cases[] = {
      {"nothing after", width(0, 3.5) + width(40, 5.0),
       [](double x) { return x < 40 ? 3.5 : 5.0; }, "road 1, lane -1, 1.5000 m at s=40"},
      {"a record after", width(0, 3.5) + width(40, 5.0) + width(60, 5.0, -0.02),
       [](double x) { return x < 40 ? 3.5 : x < 60 ? 5.0 : 5.0 - 0.02 * (x - 60); },
       "road 1, lane -1, 1.5000 m at s=40"},
      {"a free cubic before", width(0, 3.5, 0, 0.001, -0.00001) + width(40, 3.0),
       [&](double x) { return x < 40 ? cubic(x) : 3.0; }, "road 1, lane -1, -1.4600 m at s=40"},
      {"a border", border(0, -3.5) + border(40, -5.0),
       [](double x) { return x < 40 ? 3.5 : 5.0; }, "road 1, lane -1, -1.5000 m at s=40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadMap read = read_ok(support::format(
        "<road id=\"1\" length=\"80\" junction=\"-1\"><planView>{}</planView><lanes>"
        "<laneSection s=\"0\"><center><lane id=\"0\" type=\"none\"/></center><right>{}{}"
        "</right></laneSection></lanes></road>",
        geometry(0, 0, 0, 0, 80), lane(-1, c.records), lane(-2, width(0, 2.0))));
    const auto lanes = lanes_of(read);
    ASSERT_EQ(lanes.size(), 2u);
    // Every vertex of both centres where the file has it; one at the step's station may take
    // either width.
    for (std::size_t n = 0; n < 2; ++n) {
      const auto& points = std::get<core::Polyline3>(lanes[n]->centerline.shape).points;
      const auto centre = [&](double w) { return n == 0 ? -w / 2 : -(w + 1); };
      for (const core::Point3& p : points) {
        const double at = centre(c.file(p.x));
        const double other = std::fabs(p.x - 40) < 1e-9 ? centre(c.file(40 - 1e-9)) : at;
        EXPECT_LT(std::fmin(std::fabs(p.y - at), std::fabs(p.y - other)), 1e-9)
            << n << " at " << p.x;
      }
      // It changes width at the step only: within a micrometre either side of it.
      for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i - 1].x < 40 && points[i].x > 40) {
          EXPECT_LE(points[i].x - points[i - 1].x, 2e-6 + 1e-9) << n << " at " << points[i].x;
        }
      }
      for (const double x : {40 - 1e-6, 40 + 1e-6}) {
        EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const core::Point3& p) {
          return std::fabs(p.x - x) < 1e-9;
        })) << n << " at " << x;
      }
    }
    const std::string said = support::format(
        "1 `<{}>` record starts at another {} than the record before ends at",
        c.records.starts_with("<border") ? "border" : "width",
        c.records.starts_with("<border") ? "offset" : "width");
    const auto step = std::find_if(read.warnings.begin(), read.warnings.end(),
                                   [&](const std::string& w) { return w.starts_with(said); });
    ASSERT_NE(step, read.warnings.end());
    EXPECT_TRUE(step->ends_with(", " + c.place + ")")) << *step;
  }
}

TEST(ReadLanes, LanesMeetingAtASlightTurnKeepTheirEnds) {
  // Two lines meeting turned 0.001 rad at s = 50 (a lane edge 4 m out steps 4 mm there), the
  // lanes widening from 3.5 to 4.0 m up to the joint and 4.0 m after it: across the map's
  // frame there each end spans its own width, so nothing is laid again; the lanes of the two
  // sections meet where the piece after the joint starts.
  const std::string widening = width(0, 3.5, 0.01);
  const std::string wide = width(0, 4.0);
  const ReadMap read = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 50) + geometry(50, 50, 0, 0.001, 50),
      "<lanes>" + testing::section(0, lane(1, widening), lane(-1, widening)) +
          testing::section(50, lane(1, wide), lane(-1, wide)) + "</lanes>"));
  for (const std::string& w : read.warnings) {
    EXPECT_EQ(w.find("where the map's frame lies"), std::string::npos) << w;
  }
  const core::Road* road = read.network.roads.get(core::RoadId("road/1"));
  ASSERT_NE(road, nullptr);
  ASSERT_EQ(road->sections.size(), 2u);
  for (std::size_t n = 0; n < 2; ++n) {
    const core::Lane& before = *read.network.lanes.get(road->sections[0].lanes[n]);
    const core::Lane& after = *read.network.lanes.get(road->sections[1].lanes[n]);
    const double t = before.side == core::Side::Left ? 2.0 : -2.0;
    const core::Point3 joint{50 - t * std::sin(0.001), t * std::cos(0.001), 0};
    EXPECT_LT(core::distance(core::Curve::end(before.centerline), joint), 1e-9) << n;
    EXPECT_LT(core::distance(core::Curve::start(after.centerline), joint), 1e-9) << n;
  }
}

TEST(ReadLanes, WidthRecordsAreJudgedByWhatTheyDoOverTheirLength) {
  const auto border = [](double s_offset, double a, double c) {
    return support::format("<border sOffset=\"{}\" a=\"{}\" b=\"0\" c=\"{}\" d=\"0\"/>",
                           s_offset, a, c);
  };
  const struct {
    const char* name;
    std::string records;                      // lane -1's, in a 50 m section
    std::vector<WidthKnot> widths;            // the lane's width at these stations
    std::vector<std::string> warnings;
    std::string failure;                      // empty: read
  } cases[] = {
      // A record 1.4e-14 m long with coefficients no map holds: left out, the next holding
      // from its station.
      {"a width of no length", width(0, 3.5, 0, -2.7e11, 4.1e24) + width(1.4e-14, 3.5),
       {{0, 3.5}, {25, 3.5}},
       {"1 `<width>` record of no length (1e-9 m or less) is left out"}, ""},
      // A micrometre easing the lane from 3.5 m to 3.3 m: c·L² = -0.6 and d·L³ = 0.4.
      {"a micrometre of width", width(0, 3.5, 0, -6e11, 4e17) + width(1e-6, 3.3),
       {{0, 3.5}, {5e-7, 3.4}, {1e-6, 3.3}, {25, 3.3}}, {}, ""},
      // A record starting past its section's end holds nothing of it.
      {"a width past the section", width(0, 3.5) + width(60, 5.0, 0.1), {{25, 3.5}, {50, 3.5}},
       {"1 `<width>` record starts where its lane section ends, or past it, and is left out"},
       ""},
      {"a border of no length", border(0, -3.5, 1e20) + border(1e-12, -3.5, 0),
       {{0, 3.5}, {25, 3.5}},
       {"1 `<border>` record of no length (1e-9 m or less) is left out",
        "the IR measures a lane by its width, so the `<border>` of 1 lane is read as the distance "
        "beyond the lane inside it, sampled along the section"},
       ""},
      // A d of 1e5 over the section's 50 m widens the lane by 1.25e10 m.
      {"a steep width", width(0, 3.5, 0, 0, 1e5), {}, {},
       "the `d` of the `<width>` record at s=0 is 100000, which over the record's 50 m makes "
       "12500000000, beyond what a map holds (finite, within ±1000000000)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = document(section_road("", lane(-1, c.records)));
    EXPECT_EQ(read_failure(text), c.failure);
    if (!c.failure.empty()) continue;
    const ReadMap read = read_ok(section_road("", lane(-1, c.records)));
    const auto lanes = lanes_of(read);
    ASSERT_EQ(lanes.size(), 1u);
    for (const WidthKnot& at : c.widths) {
      EXPECT_NEAR(core::WidthProfile::width_at(lanes[0]->width, at.station), at.width, 1e-9)
          << at.station;
    }
    EXPECT_EQ(without_georeference(read.warnings), c.warnings);
  }
}

TEST(ReadLanes, ALaneOnAParamPoly3LiesAtTheLengthAlongTheCurve) {
  // u = 50 p + 50 p² runs straight along x, 100 m long: the station s lies at x = s, where
  // the elevation 0.1 s and the lane's width 3 + 0.02 s hold (the parameter would put s = 50 at
  // x = 61.8).
  const std::string text =
      "<road id=\"1\" length=\"100\" junction=\"-1\"><planView>" +
      testing::geometry(0, 0, 0, 0, 100,
                        "<paramPoly3 aU=\"0\" bU=\"50\" cU=\"50\" dU=\"0\" aV=\"0\" bV=\"0\" "
                        "cV=\"0\" dV=\"0\" pRange=\"normalized\"/>") +
      "</planView>" + testing::elevations({{0, 0, 0.1, 0, 0}}) +
      "<lanes><laneSection s=\"0\"><center><lane id=\"0\" type=\"none\"/></center><right>" +
      lane(-1, width(0, 3, 0.02)) + "</right></laneSection></lanes></road>";
  const ReadMap read = read_ok(text);
  const auto lanes = lanes_of(read);
  ASSERT_EQ(lanes.size(), 1u);
  const auto samples = core::Curve::sample(lanes[0]->centerline, 2.0);
  ASSERT_TRUE(samples.ok());
  ASSERT_GT(samples->size(), 40u);
  for (const core::CurveSample& sample : *samples) {
    const core::Point3& p = sample.point;
    EXPECT_NEAR(p.z, 0.1 * p.x, 1e-6) << p.x;
    EXPECT_NEAR(p.y, -(3 + 0.02 * p.x) / 2, 1e-6) << p.x;
  }
}

}  // namespace
}  // namespace korvane::opendrive
