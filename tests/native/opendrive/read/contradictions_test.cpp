// Files that contradict themselves, read as they plainly mean with a warning naming the
// place, or refused naming the cause: plan-view pieces and profile records out of station
// order, a road whose stated length disagrees with its plan view, records and sections past
// its end or of no length, coefficients judged by what they do over their records, steps in
// the elevation and the banking, a paramPoly3 that starts standing still or beside the piece
// before it, lanes that fold on a bend tighter than they are wide, lanes at a turn of the plan
// view, and sections and pieces outside the plan view left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/queries.hpp"
#include "core/validation/validate_map.hpp"
#include "opendrive/read/read_fixtures.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {
namespace {

using testing::document;
using testing::elevations;
using testing::geometry;
using testing::pieces_of;
using testing::read_failure;
using testing::read_ok;
using testing::road_with;
using testing::without_georeference;

const core::Road& road_of(const ReadMap& read) {
  const core::Road* road = read.network.roads.get(core::RoadId("road/1"));
  EXPECT_NE(road, nullptr);
  static const core::Road none;
  return road != nullptr ? *road : none;
}

// One right and one left lane of 3.5 m in each section starting at `starts`, in that order.
std::string lanes(std::initializer_list<double> starts, std::string_view offsets = "") {
  std::string out = "<lanes>" + std::string(offsets);
  for (const double s : starts) out += testing::section(s, testing::lane(1), testing::lane(-1));
  return out + "</lanes>";
}

// The place the last warning names: its text in brackets.
std::string last_place(const ReadMap& read) {
  if (read.warnings.empty()) return {};
  const std::string& last = read.warnings.back();
  const std::size_t open = last.rfind(" (");
  return open == std::string::npos ? std::string() : last.substr(open + 2);
}

TEST(ReadContradictions, PlanViewPiecesOutOfOrderAreReadInStationOrder) {
  // A line, a line and an arc written at s = 0, 90, 50: in station order they join exactly
  // into a 120 m road, its lanes as long.
  const ReadMap read = read_ok(road_with(
      "1",
      geometry(0, 0, 0, 0, 50) + geometry(90, 85.86780454, 15.16466453, 0.8, 30) +
          geometry(50, 50, 0, 0, 40, "<arc curvature=\"0.02\"/>"),
      lanes({0})));
  EXPECT_EQ(without_georeference(read.warnings),
            std::vector<std::string>{"road 1: the plan-view pieces are given at s = 0, 90, 50, "
                                     "not in order along the road, and are read in the order "
                                     "of their stations"});
  const std::vector<core::Curve> pieces = pieces_of(read);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<core::Shared<core::Arc3>>(pieces[1].shape));
  EXPECT_NEAR(core::Curve::length(road_of(read).reference_line), 120, 1e-9);
  for (const core::LaneId& id : road_of(read).lanes) {
    const core::Lane* lane = read.network.lanes.get(id);
    EXPECT_EQ(lane->station_range, std::make_pair(0.0, 120.0)) << id.text();
  }
}

TEST(ReadContradictions, APieceStartingBesideTheOneBeforeIsSaid) {
  // The second paramPoly3's aV starts it 0.7 m beside the first's end, though its x and y are
  // that end.
  const auto straight = [](double a_v) {
    return support::format(
        "<paramPoly3 aU=\"0\" bU=\"40\" cU=\"0\" dU=\"0\" aV=\"{}\" bV=\"0\" cV=\"0\" dV=\"0\" "
        "pRange=\"normalized\"/>",
        a_v);
  };
  const ReadMap read = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 40, straight(0)) + geometry(40, 40, 0, 0, 40, straight(0.7)),
      lanes({0})));
  EXPECT_EQ(without_georeference(read.warnings),
            std::vector<std::string>{"1 plan-view piece starts away from where the one before ends "
                                     "in the file, and is read where the file puts it"});
  EXPECT_TRUE(read.warnings.back().ends_with("road 1, 0.7000 m at s=40)")) << read.warnings.back();
  EXPECT_NEAR(core::Curve::start(pieces_of(read)[1]).y, 0.7, 1e-12);
}

TEST(ReadContradictions, AParamPoly3StandingStillWhereItStartsIsReadAndSaid) {
  // bU = 0 and bV all but 0: the curve's speed is nothing at its start, where its curvature
  // grows without bound. It is read, its lanes laid out on it, and the warning names it.
  const ReadMap read = read_ok(road_with(
      "1",
      geometry(0, 0, 0, 1.6322, 541.88,
               "<paramPoly3 aU=\"0\" bU=\"0\" cU=\"178.79\" dU=\"-146.78\" aV=\"0\" "
               "bV=\"-5.3e-14\" cV=\"-96.70\" dV=\"-133.82\" pRange=\"normalized\"/>"),
      lanes({0})));
  const std::vector<std::string> warnings = without_georeference(read.warnings);
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.front(),
            "1 `<paramPoly3>` piece has a `bU` and `bV` of 0 or all but, so the curve stands still "
            "where it starts, and is read as its numbers run from there");
  EXPECT_EQ(road_of(read).lanes.size(), 2u);
  EXPECT_EQ(core::validate_map(read.network, core::ValidationOptions{.read_map = true}),
            std::vector<core::ValidationIssue>{});
}

TEST(ReadContradictions, SectionsAndRecordsPastThePlanViewAreLeftOut) {
  // A 30 m plan view on a road that says it is 120 m: a second section at s = 50 and
  // superelevation records at 60 and 75 (12 rad) hold nothing of the road.
  const std::string banking =
      "<lateralProfile><superelevation s=\"0\" a=\"0\" b=\"0\" c=\"0\" d=\"0\"/>"
      "<superelevation s=\"60\" a=\"0\" b=\"0\" c=\"0\" d=\"0\"/>"
      "<superelevation s=\"75\" a=\"12\" b=\"0\" c=\"0\" d=\"0\"/></lateralProfile>";
  const ReadMap read = read_ok(support::format(
      "<road id=\"1\" length=\"120\" junction=\"-1\"><planView>{}</planView>{}{}</road>",
      geometry(0, 0, 0, 0, 30), banking, lanes({0, 50})));
  EXPECT_EQ(without_georeference(read.warnings),
            (std::vector<std::string>{
                "road 1: its `length` is 120 m, but its plan view ends at s=30; the road is "
                "read as long as its plan view",
                "2 `<superelevation>` records start where the road's plan view ends, or past "
                "it, and are left out",
                "1 lane section starts where the road's plan view ends, or past it, and is left "
                "out"}));
  const core::Road& road = road_of(read);
  ASSERT_EQ(road.sections.size(), 1u);
  EXPECT_EQ(road.superelevation, core::Poly3Profile::zero());
  for (const core::LaneId& id : road.lanes) {
    EXPECT_EQ(read.network.lanes.get(id)->station_range, std::make_pair(0.0, 30.0));
  }
  EXPECT_EQ(core::validate_map(read.network, core::ValidationOptions{.read_map = true}),
            std::vector<core::ValidationIssue>{});
}

TEST(ReadContradictions, ProfileRecordsInStationOrderAndOfLength) {
  // Records given out of order are read in order; one of no length (the next starting within
  // 1e-9 m, with coefficients no map holds) is left out, the next holding from its station.
  const std::string offsets =
      "<laneOffset s=\"20\" a=\"0.5\" b=\"0\" c=\"0\" d=\"0\"/>"
      "<laneOffset s=\"0\" a=\"0.2\" b=\"0\" c=\"-3.3e11\" d=\"0\"/>"
      "<laneOffset s=\"1e-14\" a=\"0.2\" b=\"0\" c=\"0\" d=\"0\"/>";
  const ReadMap read = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 40),
      elevations({{10, 7, 0.01, 0, 0}, {0, 0, 0, -2.7e11, 4.1e24}, {1e-14, 7, 0, 0, 0}}) +
          lanes({0}, offsets)));
  EXPECT_EQ(without_georeference(read.warnings),
            (std::vector<std::string>{
                "road 1: the `<elevation>` records are given at s = 10, 0, 1e-14, not "
                "in order along the road, and are read in the order of their stations",
                "road 1: the `<laneOffset>` records are given at s = 20, 0, 1e-14, "
                "not in order along the road, and are read in the order of their stations",
                "1 `<elevation>` record of no length (1e-9 m or less) is left out",
                "1 `<laneOffset>` record of no length (1e-9 m or less) is left out"}));
  const core::Road& road = road_of(read);
  EXPECT_EQ(road.lane_offset.pieces, (std::vector<core::Poly3Piece>{{1e-14, 0.2, 0, 0, 0},
                                                                    {20, 0.5, 0, 0, 0}}));
  // The record at 1e-14 holds from the start: the road is level at 7 m to s = 10, then
  // climbs.
  const std::vector<core::Curve> pieces = pieces_of(read);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(core::Curve::start(pieces[0]).z, 7);
  EXPECT_NEAR(core::Curve::end(pieces[1]).z, 7.3, 1e-12);
}

TEST(ReadContradictions, CoefficientsAreJudgedByWhatTheyDoOverTheirRecords) {
  const struct {
    const char* name;
    std::string after;
    std::string failure;  // empty: the road is read
  } cases[] = {
      // A d of 1e5 over 40 m reaches 6.4e9 m.
      {"a steep elevation", elevations({{0, 0, 0, 0, 1e5}}),
       "the `d` of the `<elevation>` record at s=0 is 100000, which over the record's 40 m "
       "makes 6400000000, beyond what a map holds (finite, within ±1000000000)"},
      // A c of 2e9 over a millimetre rises 2 km: read, the heights being the map's to hold.
      {"a short steep elevation", elevations({{0, 0, 0, 2e9, 0}, {1e-3, 2000, 0, 0, 0}}), ""},
      // The map keeps a lane offset's coefficients: a c of 2e9 is refused however short.
      {"a short steep lane offset",
       lanes({0}, "<laneOffset s=\"0\" a=\"0\" b=\"0\" c=\"2e9\" d=\"0\"/>"
                  "<laneOffset s=\"0.001\" a=\"0\" b=\"0\" c=\"0\" d=\"0\"/>"),
       "the document is not OpenDRIVE: line 4: the c of <laneOffset> is \"2e9\", beyond what a "
       "map holds: its numbers are within ±1000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_failure(document(road_with("1", geometry(0, 0, 0, 0, 40), c.after))),
              c.failure)
        << c.name;
  }
}

TEST(ReadContradictions, StepsInTheElevationAndTheBankingAreSaid) {
  // The elevation steps by 0.8 m at s = 3 and the banking by 0.2 rad at s = 20; a lane
  // offset that steps (where a section starts, as editors write it) is no defect.
  const std::string banking =
      "<lateralProfile><superelevation s=\"0\" a=\"0\" b=\"0\" c=\"0\" d=\"0\"/>"
      "<superelevation s=\"20\" a=\"0.2\" b=\"0\" c=\"0\" d=\"0\"/></lateralProfile>";
  const std::string offsets = "<laneOffset s=\"0\" a=\"0\" b=\"0\" c=\"0\" d=\"0\"/>"
                              "<laneOffset s=\"20\" a=\"1\" b=\"0\" c=\"0\" d=\"0\"/>";
  const ReadMap read = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 40),
      elevations({{0, 0, 0, 0, 0}, {3, 0.8, 0, 0, 0}}) + banking + lanes({0, 20}, offsets)));
  EXPECT_EQ(without_georeference(read.warnings),
            (std::vector<std::string>{
                "1 `<elevation>` record starts at another height than the record before ends at, "
                "and the road is read to climb each such step on a grade that ends where the "
                "record starts",
                "1 `<superelevation>` record starts at another banking than the record before ends "
                "at, and the road is read to tilt through each such step on a stretch that ends "
                "where the record starts"}));
  EXPECT_TRUE(read.warnings[1].ends_with("road 1, 0.8000 m at s=3)")) << read.warnings[1];
  EXPECT_TRUE(read.warnings[2].ends_with("road 1, 0.2000 rad at s=20)")) << read.warnings[2];
  // A record that goes on from where the one before ends is no step.
  const ReadMap smooth = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 40), elevations({{0, 0, 0.1, 0, 0}, {3, 0.3, 0, 0, 0}})));
  EXPECT_EQ(without_georeference(smooth.warnings), std::vector<std::string>{});
}

TEST(ReadContradictions, LanesPastTheCentreOfATightBendAreSaidToFold) {
  // A 4 m arc of radius 1.25 m with a 3.5 m lane on its inside: its outer edge lies 2.25 m
  // past the bend's centre. The lanes are read as the file has them.
  const ReadMap read = read_ok(
      road_with("1", geometry(0, 0, 0, 0, 4, "<arc curvature=\"0.8\"/>"), lanes({0})));
  EXPECT_EQ(without_georeference(read.warnings),
            std::vector<std::string>{"1 road has lanes that reach past the centre of a bend "
                                     "tighter than they are wide, and fold over there as the file "
                                     "has them"});
  EXPECT_EQ(last_place(read), "line 4, road 1, 2.250 m at s=0)");
  // On a radius of 15 m nothing folds.
  EXPECT_EQ(without_georeference(read_ok(road_with(
                "1", geometry(0, 0, 0, 0, 4, "<arc curvature=\"0.0667\"/>"), lanes({0})))
                                      .warnings),
            std::vector<std::string>{});
}

TEST(ReadContradictions, FoldsAndJumpsAreWhereTheFileHasThem) {
  // Lanes 1 and -1 of these widths (`<width>` bodies) in a section at s.
  const auto section = [](double s, const std::string& left, const std::string& right) {
    return testing::section(s, support::format("<lane id=\"1\" type=\"driving\">{}</lane>", left),
                            support::format("<lane id=\"-1\" type=\"driving\">{}</lane>", right));
  };
  const auto width = [](double a, double b = 0) {
    return support::format("<width sOffset=\"0\" a=\"{}\" b=\"{}\" c=\"0\" d=\"0\"/>", a, b);
  };
  const auto arc = [](double length, double curvature) {
    return geometry(0, 0, 0, 0, length, support::format("<arc curvature=\"{}\"/>", curvature));
  };
  const struct {
    const char* name;
    std::string geometries;
    std::string lanes;
    std::string fold;  // the place the fold warning names
  } folds[] = {
      // The least fold said: 5 mm past a bend of radius 3.495 m.
      {"a fold of 5 mm", arc(4, 1 / 3.495), lanes({0}), "road 1, 0.005 m at s=0"},
      // A bend to the right folds the lanes on the right (those on the left are narrower).
      {"a right-hand bend", arc(4, -0.3),
       "<lanes>" + section(0, width(3), width(3.5)) + "</lanes>", "road 1, 0.167 m at s=0"},
      // Widening round the bend (3.5 + 0.3 s on a radius of 3.33 m), the lane folds worst
      // where the arc ends, 5.3 m wide.
      {"a lane widening round the bend", arc(6, 0.3),
       "<lanes>" + section(0, width(3.5, 0.3), width(3.5)) + "</lanes>",
       "road 1, 1.967 m at s=0"},
      // A narrow lane that does not fold, then from s = 3 one that does.
      {"a fold where a section starts", arc(6, 0.3),
       "<lanes>" + section(0, width(3), width(3.5)) + section(3, width(3.5), width(3.5)) +
           "</lanes>",
       "road 1, 0.167 m at s=3"},
  };
  for (const auto& c : folds) {
    SCOPED_TRACE(c.name);
    const ReadMap read = read_ok(road_with("1", c.geometries, c.lanes));
    EXPECT_EQ(without_georeference(read.warnings),
              std::vector<std::string>{"1 road has lanes that reach past the centre of a bend "
                                       "tighter than they are wide, and fold over there as the "
                                       "file has them"});
    EXPECT_EQ(last_place(read), "line 4, " + c.fold + ")");
  }
  // Sections meeting where the plan view jumps 0.5 m aside: the lanes of both lie there on
  // the piece starting there, the first section's ending where the second's start.
  const ReadMap jump = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 40) + geometry(40, 40, 0.5, 0, 40), lanes({0, 40})));
  const core::Road& road = road_of(jump);
  ASSERT_EQ(road.sections.size(), 2u);
  const auto right_centre = [&](std::size_t section) {
    const core::Lane& lane = *jump.network.lanes.get(road.sections[section].lanes[0]);
    EXPECT_EQ(lane.side, core::Side::Right);
    return std::get<core::Polyline3>(lane.centerline.shape).points;
  };
  const auto before = right_centre(0);
  const auto after = right_centre(1);
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(before.back(), (core::Point3{40, -1.25, 0}));
  EXPECT_EQ(after.front(), (core::Point3{40, -1.25, 0}));
}

TEST(ReadContradictions, ALaneSectionOfNoLengthBetweenTwoOthersGivesTheOneBeforeItsStretch) {
  // Sections written at s = 0, 20, 10 and 10 + 5e-10: the one at 10 runs 5e-10 m and is left
  // out, the one at 0 running on to where the next one kept starts, exactly.
  const double tiny = 10 + 5e-10;
  const ReadMap read = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 30),
      "<lanes>" + testing::section(0, testing::lane(1), testing::lane(-1)) +
          testing::section(20, testing::lane(1), testing::lane(-1)) +
          testing::section(10, testing::lane(1), testing::lane(-1)) +
          testing::section(tiny, testing::lane(1), testing::lane(-1)) + "</lanes>"));
  EXPECT_EQ(without_georeference(read.warnings),
            (std::vector<std::string>{
                support::format("road 1: the lane sections are given at s = 0, 20, 10, {}, not "
                                "in order along the road, and are read in the order of their "
                                "stations",
                                tiny),
                "1 lane section of no length (1e-9 m or less) is left out, the lane links either "
                "side of it joined across"}));
  const core::Road& road = road_of(read);
  ASSERT_EQ(road.sections.size(), 3u);
  const double starts[] = {0, tiny, 20};
  const double ends[] = {tiny, 20, 30};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(road.sections[i].station, starts[i]) << i;
    for (const core::LaneId& id : road.sections[i].lanes) {
      EXPECT_EQ(read.network.lanes.get(id)->station_range, std::make_pair(starts[i], ends[i]))
          << id.text();
    }
  }
  EXPECT_EQ(core::validate_map(read.network, core::ValidationOptions{.read_map = true}),
            std::vector<core::ValidationIssue>{});
}

TEST(ReadContradictions, AParamPoly3CutAtAnElevationRecordStaysOnItsCurve) {
  // A cubic in both u and v, cut where an elevation record starts (and again where its
  // heights ask): every point of every piece lies on the file's curve, each piece taking it up
  // where the one before ends. The stated length is the curve's own, so nothing runs on past it.
  const double cu = 3, du = -1.5, cv = 4, dv = 2.5;
  const auto u = [&](double p) { return 20 * p + cu * p * p + du * p * p * p; };
  const auto v = [&](double p) { return 1 * p + cv * p * p + dv * p * p * p; };
  const ReadMap read = read_ok(road_with(
      "1",
      geometry(0, 5, -2, 0.4, 23.13807270779927,
               support::format("<paramPoly3 aU=\"0\" bU=\"20\" cU=\"{}\" dU=\"{}\" aV=\"0\" "
                               "bV=\"1\" cV=\"{}\" dV=\"{}\" pRange=\"normalized\"/>",
                               cu, du, cv, dv)),
      elevations({{0, 0, 0.02, 0, 0}, {11, 0.22, 0.05, 0, 0}})));
  const std::vector<core::Curve> pieces = pieces_of(read);
  ASSERT_GE(pieces.size(), 2u);
  // The file's curve in the plane, densely.
  std::vector<core::Point3> curve;
  constexpr int kDense = 20000;
  for (int k = 0; k <= kDense; ++k) {
    const double p = static_cast<double>(k) / kDense;
    curve.push_back({5 + u(p) * std::cos(0.4) - v(p) * std::sin(0.4),
                     -2 + u(p) * std::sin(0.4) + v(p) * std::cos(0.4), 0});
  }
  // The distance in the plane from a point to the nearest chord of the dense curve (which
  // strays from the curve by less than a nanometre).
  const auto off_curve = [&](const core::Point3& at) {
    double nearest = INFINITY;
    for (std::size_t i = 1; i < curve.size(); ++i) {
      const core::Point3& a = curve[i - 1];
      const core::Point3& b = curve[i];
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double t = std::clamp(((at.x - a.x) * dx + (at.y - a.y) * dy) / (dx * dx + dy * dy),
                                  0.0, 1.0);
      nearest = std::fmin(nearest, std::hypot(at.x - a.x - t * dx, at.y - a.y - t * dy));
    }
    return nearest;
  };
  for (const core::Curve& piece : pieces) {
    const auto& bezier = std::get<core::Bezier3>(piece.shape);
    for (int k = 0; k <= 20; ++k) {
      EXPECT_LT(off_curve(core::Bezier3::point_at(bezier, k / 20.0)), 1e-6) << k;
    }
  }
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    EXPECT_NEAR(core::distance(core::Curve::end(pieces[i - 1]), core::Curve::start(pieces[i])),
                0, 1e-12)
        << i;
  }
}


TEST(ReadContradictions, AParamPoly3ComingToRestAtItsEndRunsOnAsItCame) {
  // A 20 m straight whose speed falls to nothing at its end (30p − 10p³: a Bezier whose last
  // two control points coincide), along u and along v, and stated 25 m long so that it runs
  // on straight past its end: its lanes lie on its right all along, 3.5 m wide, and run on
  // the way it came.
  struct Case {
    const char* name;
    const char* coefficients;
    double length;
    double ux, uy;  // which way it runs
  };
  const Case cases[] = {
      {"along u", "bU=\"30\" dU=\"-10\" bV=\"0\" dV=\"0\"", 20, 1, 0},
      {"along v", "bU=\"0\" dU=\"0\" bV=\"30\" dV=\"-10\"", 20, 0, 1},
      {"along u, stated longer", "bU=\"30\" dU=\"-10\" bV=\"0\" dV=\"0\"", 25, 1, 0},
      {"along v, stated longer", "bU=\"0\" dU=\"0\" bV=\"30\" dV=\"-10\"", 25, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadMap read = read_ok(road_with(
        "1",
        geometry(0, 0, 0, 0, c.length,
                 support::format("<paramPoly3 aU=\"0\" {} cU=\"0\" aV=\"0\" cV=\"0\" "
                                 "pRange=\"normalized\"/>",
                                 c.coefficients)),
        lanes({0})));
    EXPECT_EQ(core::validate_map(read.network, core::ValidationOptions{.read_map = true}),
              std::vector<core::ValidationIssue>{});
    const core::Road& road = road_of(read);
    ASSERT_EQ(road.lanes.size(), 2u);
    for (const core::LaneId& id : road.lanes) {
      const core::Lane& lane = *read.network.lanes.get(id);
      // The right lane's centre 1.75 m to the right of the way the road runs, the left one's
      // as far to its left.
      const double side = lane.side == core::Side::Right ? -1.75 : 1.75;
      const auto& points = std::get<core::Polyline3>(lane.centerline.shape).points;
      ASSERT_GE(points.size(), 2u);
      for (const core::Point3& p : points) {
        EXPECT_NEAR(p.x * -c.uy + p.y * c.ux, side, 1e-9) << id.text();
      }
      const double along_end = points.back().x * c.ux + points.back().y * c.uy;
      EXPECT_NEAR(along_end, c.length, 1e-6) << id.text();
    }
  }
}

TEST(ReadContradictions, APieceStartingBeforeTheOneBeforeEndsCutsIt) {
  // A line from 0 to 100 and one at s = 50 from (50, 20), on a road 70 m long: a station
  // lies on one piece only, so the first is read up to s = 50, and the road, its reference
  // line and its lanes are 70 m long, as it states (the jump of 20 m to the second said).
  const ReadMap read = read_ok(support::format(
      "<road id=\"1\" length=\"70\" junction=\"-1\"><planView>{}</planView>{}</road>",
      geometry(0, 0, 0, 0, 100) + geometry(50, 50, 20, 0, 20), lanes({0})));
  EXPECT_EQ(without_georeference(read.warnings),
            (std::vector<std::string>{
                "road 1: the plan-view piece at s=50 starts 50 m before the one before it ends "
                "(s=100); that one is read up to s=50",
                "1 plan-view piece starts away from where the one before ends in the file, and is "
                "read where the file puts it"}));
  EXPECT_TRUE(read.warnings.back().ends_with("road 1, 20.0000 m at s=50)")) << read.warnings.back();
  const core::Road& road = road_of(read);
  EXPECT_NEAR(core::Curve::length(road.reference_line), 70, 1e-9);
  for (const core::LaneId& id : road.lanes) {
    const core::Lane& lane = *read.network.lanes.get(id);
    EXPECT_EQ(lane.station_range, std::make_pair(0.0, 70.0));
    EXPECT_NEAR(core::Curve::end(lane.centerline).x, 70, 1e-9) << id.text();
    EXPECT_NEAR(core::Curve::length(lane.centerline), 90, 1e-6) << id.text();
  }
  EXPECT_EQ(core::validate_map(read.network, core::ValidationOptions{.read_map = true}),
            std::vector<core::ValidationIssue>{});
}

TEST(ReadContradictions, APieceStartingAfterTheOneBeforeEndsHasThatOneRunOn) {
  // A line from 0 to 100, then one at s = 150 from (100, 0), on a road 170 m long with a
  // section at s = 160: every station lies on a piece, the first running on to s = 150 (as
  // readers that look a station up among the pieces take it), so the road, its reference line,
  // its sections and its lanes keep the file's stations, and the jump back is said.
  const ReadMap read = read_ok(support::format(
      "<road id=\"1\" length=\"170\" junction=\"-1\"><planView>{}</planView>{}</road>",
      geometry(0, 0, 0, 0, 100) + geometry(150, 100, 0, 0, 20), lanes({0, 160})));
  EXPECT_EQ(without_georeference(read.warnings),
            (std::vector<std::string>{
                "road 1: the plan-view piece at s=150 starts 50 m after the one before it ends "
                "(s=100); that one is read on to s=150",
                "1 plan-view piece starts away from where the one before ends in the file, and is "
                "read where the file puts it"}));
  const core::Road& road = road_of(read);
  const double length = core::Curve::length(road.reference_line);
  EXPECT_NEAR(length, 170, 1e-9);
  ASSERT_EQ(road.sections.size(), 2u);
  EXPECT_EQ(road.sections[1].station, 160);
  for (const core::LaneId& id : road.lanes) {
    const core::Lane& lane = *read.network.lanes.get(id);
    EXPECT_LE(lane.station_range.second, length + 1e-9) << id.text();
    if (lane.section == 1) {
      EXPECT_NEAR(core::Curve::start(lane.centerline).x, 110, 1e-9) << id.text();
    }
  }
  EXPECT_EQ(core::validate_map(read.network, core::ValidationOptions{.read_map = true}),
            std::vector<core::ValidationIssue>{});
}

TEST(ReadContradictions, ASpiralCutShortKeepsItsRateOfTurn) {
  // A spiral from curvature 0 to 0.01 over 100 m, cut at s = 50 by a line starting where the
  // spiral is at 50 m, heading its way: the spiral read up to 50 m is the file's (its
  // curvature 0.005 there), so the line starts on it and no jump is said.
  constexpr double kRate = 0.01 / 100;
  double x = 0, y = 0;
  constexpr int kSteps = 100000;
  for (int k = 0; k < kSteps; ++k) {  // the midpoint rule, far below a micrometre here
    const double s = 50.0 * (k + 0.5) / kSteps;
    x += std::cos(kRate * s * s / 2) * 50.0 / kSteps;
    y += std::sin(kRate * s * s / 2) * 50.0 / kSteps;
  }
  const ReadMap read = read_ok(support::format(
      "<road id=\"1\" length=\"70\" junction=\"-1\"><planView>{}</planView>{}</road>",
      geometry(0, 0, 0, 0, 100, "<spiral curvStart=\"0\" curvEnd=\"0.01\"/>") +
          geometry(50, x, y, kRate * 50 * 50 / 2, 20),
      lanes({0})));
  EXPECT_EQ(without_georeference(read.warnings),
            (std::vector<std::string>{
                "road 1: the plan-view piece at s=50 starts 50 m before the one before it ends "
                "(s=100); that one is read up to s=50"}));
  EXPECT_NEAR(core::Curve::length(road_of(read).reference_line), 70, 1e-9);
}

TEST(ReadContradictions, ASectionStartingOnAJumpBackLiesOnThePieceStartingThere) {
  // The second line restarts 1.2 mm behind where the first ends, at s = 50, just where a
  // section of 3 cm starts: that section's lanes start on the second line, so no lane ever
  // steps back along the road.
  const ReadMap read = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 50) + geometry(50, 49.9988, 0, 0, 30), lanes({0, 50, 50.03})));
  const core::Road& road = road_of(read);
  ASSERT_EQ(road.sections.size(), 3u);
  for (const core::LaneId& id : road.lanes) {
    const core::Lane& lane = *read.network.lanes.get(id);
    const auto& points = std::get<core::Polyline3>(lane.centerline.shape).points;
    // Each lane runs along the road or against it, and keeps to that way.
    const double way = points.back().x > points.front().x ? 1 : -1;
    for (std::size_t i = 1; i < points.size(); ++i) {
      EXPECT_GT(way * (points[i].x - points[i - 1].x), 0) << id.text() << " " << i;
    }
    if (lane.section == 1) {
      EXPECT_NEAR(std::fmin(points.front().x, points.back().x), 49.9988, 1e-9) << id.text();
    }
  }
}

TEST(ReadContradictions, LanesAtATurnOfThePlanViewLieOnEachPiecesOwnFrame) {
  // Two lines meeting at (100, 0), the second turned 0.4636 rad (a slope of 1/2), lanes 1 and
  // -1 of 3.5 m: each vertex of either lane's centre lies on the file's lane along one of the
  // lines (the one before the joint up to it, the one after from it), in one section or with
  // a section ending at the joint or on either side of it.
  const double turn = std::atan2(1, 2);
  const std::string plan = geometry(0, 0, 0, 0, 100) + geometry(100, 100, 0, turn, 60);
  // A point at distance u along a line from (x, y) heading h, t to its left.
  const auto placed = [](double x, double y, double h, double u, double t) {
    return core::Point3{x + u * std::cos(h) - t * std::sin(h), y + u * std::sin(h) + t * std::cos(h),
                        0};
  };
  const auto on_a_line = [&](const core::Point3& p, double t) {
    const auto near = [&](double x, double y, double h, double length) {
      const double u = (p.x - x) * std::cos(h) + (p.y - y) * std::sin(h);
      return u >= -1e-9 && u <= length + 1e-9 && core::distance(p, placed(x, y, h, u, t)) < 1e-9;
    };
    return near(0, 0, 0, 100) || near(100, 0, turn, 60);
  };
  for (const auto& sections : {std::vector<double>{0}, std::vector<double>{0, 100},
                               std::vector<double>{0, 50}, std::vector<double>{0, 130}}) {
    SCOPED_TRACE(sections.size() == 1 ? 0.0 : sections[1]);
    std::string lane_sections = "<lanes>";
    for (const double s : sections) {
      lane_sections += testing::section(s, testing::lane(1), testing::lane(-1));
    }
    const ReadMap read = read_ok(road_with("1", plan, lane_sections + "</lanes>"));
    const std::string said =
        "1 plan-view piece starts turned from the way the one before ends, and the lanes are "
        "laid on each piece's own frame up to the joint, stepping across to the next there";
    const auto turned = std::find_if(read.warnings.begin(), read.warnings.end(),
                                     [&](const std::string& w) { return w.starts_with(said); });
    ASSERT_NE(turned, read.warnings.end());
    // The outer edges, 3.5 m out, step the furthest: 2 · 3.5 · sin(turn / 2).
    EXPECT_EQ(turned->substr(said.size()),
              " (line 4, road 1 at s=100, turned 0.4636 rad, a lane edge stepping 1.6083 m)");
    for (const core::Lane& lane : read.network.lanes) {
      const double t = lane.side == core::Side::Left ? 1.75 : -1.75;
      const auto& points = std::get<core::Polyline3>(lane.centerline.shape).points;
      for (const core::Point3& p : points) EXPECT_TRUE(on_a_line(p, t)) << lane.id.text();
      // A lane across the joint lies on the piece before it up to a micrometre short of it.
      if (lane.station_range.first < 100 && lane.station_range.second > 100) {
        EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const core::Point3& p) {
          return core::distance(p, placed(0, 0, 0, 100 - 1e-6, t)) < 1e-9;
        })) << lane.id.text();
      }
    }
    EXPECT_EQ(core::validate_map(read.network, core::ValidationOptions{.read_map = true}),
              std::vector<core::ValidationIssue>{});
  }
  // Pieces that turn less than the joint tolerance lets a lane edge move (0.0002 rad, 0.7 mm
  // at 3.5 m) read as one curve: no warning, and no vertex short of the joint.
  const ReadMap smooth = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 100) + geometry(100, 100, 0, 0.0002, 60), lanes({0})));
  EXPECT_EQ(without_georeference(smooth.warnings), std::vector<std::string>{});
  for (const core::Lane& lane : smooth.network.lanes) {
    const double t = lane.side == core::Side::Left ? 1.75 : -1.75;
    for (const core::Point3& p : std::get<core::Polyline3>(lane.centerline.shape).points) {
      EXPECT_GT(core::distance(p, placed(0, 0, 0, 100 - 1e-6, t)), 1e-7) << lane.id.text();
    }
  }
}

TEST(ReadContradictions, ASectionOrPieceOutsideThePlanViewCostsOnlyItself) {
  // Sections written at 0 and -60 (the second ending where the road starts); at -60, -10 and
  // 20 (the one at -10 running on into the road, its lanes widening from where it starts);
  // pieces of 50 m, -20 m and 50 m.
  // Lanes 1 and -1, lane -1 of this width and, when `linked`, with a successor.
  const auto section = [](double s, const std::string& right_width, bool linked = false) {
    return testing::section(
        s, testing::lane(1),
        support::format("<lane id=\"-1\" type=\"driving\">{}{}</lane>",
                        linked ? "<link><successor id=\"-1\"/></link>" : "", right_width));
  };
  const std::string constant = "<width sOffset=\"0\" a=\"3.5\" b=\"0\" c=\"0\" d=\"0\"/>";
  const std::string widening = "<width sOffset=\"0\" a=\"3.5\" b=\"0.01\" c=\"0\" d=\"0\"/>";
  // As wide as the widening one ends, 30 m on.
  const std::string wide = "<width sOffset=\"0\" a=\"3.8\" b=\"0\" c=\"0\" d=\"0\"/>";
  const struct {
    const char* name;
    std::string plan;
    std::string lanes;
    std::vector<std::string> warnings;
    std::vector<double> starts;  // of the sections read
    double width;                // lane -1's at the road's start
  } cases[] = {
      {"a section before the road", geometry(0, 0, 0, 0, 100),
       "<lanes>" + section(0, constant) + section(-60, constant) + "</lanes>",
       {"road 1: the lane sections are given at s = 0, -60, not in order along the road, and "
        "are read in the order of their stations",
        "1 lane section ends where the road's plan view starts, or before it, and is left out"},
       {0},
       3.5},
      {"a section running into the road", geometry(0, 0, 0, 0, 100),
       "<lanes>" + section(-60, constant) + section(-10, widening, true) + section(20, wide) +
           "</lanes>",
       {"1 lane section ends where the road's plan view starts, or before it, and is left out",
        "1 lane section starts before the road's plan view starts, and is read from where it "
        "starts"},
       {0, 20},
       3.6},
      {"a piece of negative length",
       geometry(0, 0, 0, 0, 50) + geometry(50, 50, 0, 0, -20) + geometry(50, 50, 0, 0, 50),
       "<lanes>" + section(0, constant) + "</lanes>",
       {"1 plan-view piece states a negative `length`, so no curve, and is left out"},
       {0},
       3.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadMap read = read_ok(road_with("1", c.plan, c.lanes));
    EXPECT_EQ(without_georeference(read.warnings), c.warnings);
    const core::Road& road = road_of(read);
    ASSERT_EQ(road.sections.size(), c.starts.size());
    for (std::size_t i = 0; i < c.starts.size(); ++i) {
      EXPECT_EQ(road.sections[i].station, c.starts[i]);
      for (const core::LaneId& id : road.sections[i].lanes) {
        EXPECT_EQ(read.network.lanes.get(id)->station_range.first, c.starts[i]);
      }
    }
    const core::Lane& first = *read.network.lanes.get(road.sections[0].lanes[0]);
    EXPECT_EQ(first.side, core::Side::Right);
    EXPECT_NEAR(core::WidthProfile::width_at(first.width, 0), c.width, 1e-12);
    const core::Point3 corner = core::Curve::start(first.right_boundary);
    EXPECT_EQ(corner.x, 0);
    EXPECT_NEAR(corner.y, -c.width, 1e-12);
    // The lanes of the sections read are linked to the next, one movement each.
    EXPECT_EQ(read.network.connections.size(), c.starts.size() - 1);
    EXPECT_EQ(core::Curve::length(road.reference_line), 100);
    EXPECT_EQ(core::validate_map(read.network, core::ValidationOptions{.read_map = true}),
              std::vector<core::ValidationIssue>{});
  }
}

TEST(ReadContradictions, ARoadWhosePlanViewStartsPastZeroIsMeasuredFromWhereItStarts) {
  // A 40 m line from x = 5 whose plan view starts at s = 5 (after a first piece of no length,
  // or at its only piece), with lane sections at 0 and 42, a lane offset of 0.5 from s = 10
  // (0 before), lane -1
  // widening in the second section and linked on, a sign at s = 15, a stop line at s = 30 and
  // a bridge over s = 20..30; road 2 goes on from its end, lane -1 into lane -1. The map
  // measures stations along its reference line: every one of them is the file's less 5, and
  // each thing lies where the file has it (at x = s).
  const std::string widening =
      "<lane id=\"-1\" type=\"driving\"><link><successor id=\"-1\"/></link><width "
      "sOffset=\"0\" a=\"3.5\" b=\"0.1\" c=\"0\" d=\"0\"/></lane>";
  const std::string lanes_of_road =
      "<lanes><laneOffset s=\"0\" a=\"0\" b=\"0\" c=\"0\" d=\"0\"/>"
      "<laneOffset s=\"10\" a=\"0.5\" b=\"0\" c=\"0\" d=\"0\"/>" +
      testing::section(0, testing::lane(1), testing::lane(-1, "<successor id=\"-1\"/>")) +
      testing::section(42, testing::lane(1), widening) + "</lanes>" +
      "<objects><object id=\"stop\" type=\"roadMark\" subtype=\"stopLine\" s=\"30\" "
      "t=\"-1.75\" width=\"3\"><validity fromLane=\"-1\" toLane=\"-1\"/></object>"
      "<bridge s=\"20\" length=\"10\"/></objects>"
      "<signals><signal id=\"sign\" s=\"15\" t=\"-3\" zOffset=\"2\" type=\"274\">"
      "<validity fromLane=\"-1\" toLane=\"-1\"/></signal></signals>";
  const std::string link =
      "<link>" + testing::link_to("successor", "road", "2", "start") + "</link>";
  const std::string road_2 = testing::road(
      "2", 45, 0, 0, 20, testing::section(0, testing::lane(1), testing::lane(-1)),
      testing::link_to("predecessor", "road", "1", "end"));
  for (const bool empty_first : {true, false}) {
    SCOPED_TRACE(empty_first);
    const std::string plan =
        (empty_first ? geometry(0, 0, 0, 0, 0) : std::string()) + geometry(5, 5, 0, 0, 40);
    const ReadMap read = read_ok(road_with("1", plan, lanes_of_road, link) + road_2);
    const core::Road& road = road_of(read);
    EXPECT_EQ(core::Curve::length(road.reference_line), 40);
    ASSERT_EQ(road.sections.size(), 2u);
    EXPECT_EQ(road.sections[0].station, 0);
    EXPECT_EQ(road.sections[1].station, 37);
    ASSERT_EQ(road.lane_offset.pieces.size(), 2u);
    EXPECT_EQ(road.lane_offset.pieces[1].station, 5);
    for (const std::uint64_t k : {0u, 1u}) {
      for (const core::Lane* lane : core::section_lanes(read.network, road.id, k)) {
        EXPECT_EQ(lane->station_range, k == 0 ? std::make_pair(0.0, 37.0)
                                              : std::make_pair(37.0, 40.0))
            << lane->id.text();
        // A constant width is one knot at 0, as every constant width is.
        const double first = lane->width.knots.size() == 1 ? 0.0 : k == 0 ? 0.0 : 37.0;
        EXPECT_EQ(lane->width.knots.front().station, first) << lane->id.text();
      }
    }
    const core::Lane& wide = *core::section_lanes(read.network, road.id, 1).front();
    EXPECT_NEAR(core::WidthProfile::width_at(wide.width, 40), 3.8, 1e-9);
    // The sign and the stop line where the file has them, on the lane of the section there.
    const core::MapObject& sign = *read.network.objects.get(core::ObjectId("object/sign"));
    EXPECT_NEAR(std::get<core::PointGeometry>(sign.geometry).point.x, 15, 1e-9);
    ASSERT_EQ(sign.lanes.size(), 1u);
    EXPECT_EQ(read.network.lanes.get(sign.lanes.front())->section, 0u);
    const core::MapObject& stop = *read.network.objects.get(core::ObjectId("object/stop"));
    EXPECT_NEAR(core::Curve::start(std::get<core::LineGeometry>(stop.geometry).line).x, 30, 1e-9);
    ASSERT_EQ(read.network.structures.size(), 1u);
    const core::RoadSpan& span = read.network.structures[0].carries.front();
    EXPECT_EQ(std::make_pair(span.from, span.to), std::make_pair(15.0, 25.0));
    // Lane -1 is linked on across the sections and into road 2.
    EXPECT_EQ(read.network.connections.size(), 2u);
    EXPECT_EQ(core::validate_map(read.network, core::ValidationOptions{.read_map = true}),
              std::vector<core::ValidationIssue>{});
  }
}

}  // namespace
}  // namespace korvane::opendrive
