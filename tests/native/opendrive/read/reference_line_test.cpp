// Reference lines and elevation: the pieces a road's plan view and elevation become.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "opendrive/read/read_fixtures.hpp"
#include "support/format.hpp"

namespace korvane::opendrive {
namespace {

using core::Curve;
using testing::document;
using testing::elevations;
using testing::geometry;
using testing::read_failure;
using testing::without_georeference;
using testing::read_text;
using testing::pieces_of;
using testing::road_with;

constexpr const char* kCurvedElevation =
    "the IR climbs at a constant grade along each piece, so curved elevation is read as "
    "straight grades at most 2 m long, each within 0.1 mm of the curve, over 1 stretch";

ReadMap read_ok(const std::string& roads, double sampling = 2.0) {
  auto read = read_text(document(roads), sampling);
  EXPECT_TRUE(read.ok()) << read.error().message();
  return read.ok() ? std::move(read).value() : ReadMap{};
}


TEST(ReadReferenceLine, ElevationRecordsAndTheRecordInForce) {
  const ReadMap flat = read_ok(road_with("1", geometry(0, 0, 0, 0, 10)));
  const auto line = std::get<core::Shared<core::Line3>>(pieces_of(flat)[0].shape).get();
  EXPECT_EQ(line.start, (core::Point3{0, 0, 0}));
  EXPECT_EQ(line.end, (core::Point3{10, 0, 0}));
  // Two records at s = 0: the later holds, so the road rises 0.1 per metre from 1.
  const ReadMap later = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 10), elevations({{0, 5, 0, 0, 0}, {0, 1, 0.1, 0, 0}})));
  const auto rising = std::get<core::Shared<core::Line3>>(pieces_of(later)[0].shape).get();
  EXPECT_DOUBLE_EQ(rising.start.z, 1);
  EXPECT_DOUBLE_EQ(rising.end.z, 2);
}

TEST(ReadReferenceLine, GapsBetweenPieces) {
  // A piece that starts away from where the one before ends stays where the file puts it,
  // however far, with the place in one warning line.
  for (const double y : {0.05, 0.2}) {
    const ReadMap read = read_ok(road_with(
        "1", geometry(0, 0, 0, 0, 10) + geometry(10, 10, y, 0, 10)));
    EXPECT_EQ(without_georeference(read.warnings),
              std::vector<std::string>{
                  "1 plan-view piece starts away from where the one before ends in the file, and "
                  "is read where the file puts it"});
    EXPECT_TRUE(read.warnings.back().ends_with("m at s=10)"))
        << read.warnings.back();
    const auto second = std::get<core::Shared<core::Line3>>(pieces_of(read)[1].shape).get();
    EXPECT_EQ(second.start, (core::Point3{10, y, 0}));
  }
}

TEST(ReadReferenceLine, ACurvedElevationIsCutIntoStraightGrades) {
  // Steps of at most h, and short enough that no straight grade strays 0.1 mm from the
  // curve: z = 0.01 s² bends by 0.02 per metre², so steps of 0.2 m (a sag of 0.1 mm), and
  // z = 0.0001 s² by 0.0002, so steps of h (a sag of 0.1 mm too).
  const struct {
    double c;
    std::size_t pieces;
  } cases[] = {{0.01, 50}, {0.0001, 5}};
  for (const auto& c : cases) {
    const ReadMap read =
        read_ok(road_with("1", geometry(0, 0, 0, 0, 10), elevations({{0, 0, 0, c.c, 0}})));
    const std::vector<Curve> pieces = pieces_of(read);
    ASSERT_EQ(pieces.size(), c.pieces) << c.c;
    const double run = 10.0 / static_cast<double>(c.pieces);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const auto line = std::get<core::Shared<core::Line3>>(pieces[i].shape).get();
      const double x = run * static_cast<double>(i);
      EXPECT_NEAR(line.start.x, x, 1e-12);
      EXPECT_NEAR(line.end.x - line.start.x, run, 1e-12);
      EXPECT_NEAR(line.start.z, c.c * x * x, 1e-12);
      EXPECT_NEAR(line.end.z, c.c * (x + run) * (x + run), 1e-12);
    }
    EXPECT_EQ(without_georeference(read.warnings),
              std::vector<std::string>{kCurvedElevation});
  }
}

TEST(ReadReferenceLine, StretchesOnOneGradeMerge) {
  const ReadMap same = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 10), elevations({{0, 0, 0.01, 0, 0}, {5, 0.05, 0.01, 0, 0}})));
  EXPECT_EQ(pieces_of(same).size(), 1u);
  const ReadMap different = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 10), elevations({{0, 0, 0.01, 0, 0}, {5, 0.05, 0.03, 0, 0}})));
  const std::vector<Curve> pieces = pieces_of(different);
  ASSERT_EQ(pieces.size(), 2u);
  const auto first = std::get<core::Shared<core::Line3>>(pieces[0].shape).get();
  EXPECT_EQ(first.end, (core::Point3{5, 0, 0.05}));
  EXPECT_NEAR(std::get<core::Shared<core::Line3>>(pieces[1].shape).get().end.z, 0.2, 1e-12);
  EXPECT_EQ(without_georeference(same.warnings), std::vector<std::string>{});
}

TEST(ReadReferenceLine, ArcsAndSpiralsCutAtARecordStayContinuous) {
  const std::string records = elevations({{0, 0, 0.01, 0, 0}, {4, 0.04, 0.02, 0, 0}});
  const ReadMap arc = read_ok(
      road_with("1", geometry(0, 1, 2, 0.3, 10, "<arc curvature=\"0.05\"/>"), records));
  const std::vector<Curve> arcs = pieces_of(arc);
  ASSERT_EQ(arcs.size(), 2u);
  const auto a0 = std::get<core::Shared<core::Arc3>>(arcs[0].shape).get();
  const auto a1 = std::get<core::Shared<core::Arc3>>(arcs[1].shape).get();
  EXPECT_DOUBLE_EQ(a0.horizontal_length, 4);
  EXPECT_DOUBLE_EQ(a1.heading, 0.3 + 0.05 * 4);
  EXPECT_NEAR(core::distance(Curve::end(arcs[0]), Curve::start(arcs[1])), 0, 1e-12);
  EXPECT_DOUBLE_EQ(a1.end_z, 0.04 + 0.02 * 6);

  const ReadMap spiral = read_ok(road_with(
      "1", geometry(0, 1, 2, 0.3, 10, "<spiral curvStart=\"0.01\" curvEnd=\"0.06\"/>"), records));
  const std::vector<Curve> spirals = pieces_of(spiral);
  ASSERT_EQ(spirals.size(), 2u);
  const auto c0 = std::get<core::Shared<core::Clothoid3>>(spirals[0].shape).get();
  const auto c1 = std::get<core::Shared<core::Clothoid3>>(spirals[1].shape).get();
  EXPECT_DOUBLE_EQ(c1.curvature_start, c0.curvature_end);
  EXPECT_NEAR(c1.heading, core::Clothoid3::heading_at(c0, 4), 1e-12);
  EXPECT_NEAR(c1.curvature_end, 0.06, 1e-15);
  EXPECT_NEAR(core::distance(Curve::end(spirals[0]), Curve::start(spirals[1])), 0, 1e-12);
}

TEST(ReadReferenceLine, APoly3IsWalkedIntoAPolyline) {
  const ReadMap read = read_ok(road_with(
      "1", geometry(0, 3, 4, M_PI / 2, 9.5, "<poly3 a=\"0\" b=\"0\" c=\"0\" d=\"0\"/>")));
  const auto line = std::get<core::Polyline3>(pieces_of(read)[0].shape);
  ASSERT_EQ(line.points.size(), 6u);
  for (std::size_t i = 1; i < line.points.size(); ++i) {
    EXPECT_NEAR(line.points[i].x, 3, 1e-12);
    EXPECT_LE(line.points[i].y - line.points[i - 1].y, 2 + 1e-12);
  }
  EXPECT_NEAR(line.points.back().y, 13.5, 1e-12);
  EXPECT_EQ(without_georeference(read.warnings),
            std::vector<std::string>{
                "the IR has no piece for a `<poly3>`, so 1 of them is walked into a polyline"});
}

TEST(ReadReferenceLine, APoly3ClimbsWithTheRoadsStations) {
  // A line up to s = 50, then a straight poly3 of 20 m, under one grade of 0.1: every point of
  // the walk at the road's height at its station (its x), the poly3 starting 5 m up, where the
  // line ends.
  const ReadMap read = read_ok(road_with(
      "1",
      geometry(0, 0, 0, 0, 50) +
          geometry(50, 50, 0, 0, 20, "<poly3 a=\"0\" b=\"0\" c=\"0\" d=\"0\"/>"),
      elevations({{0, 0, 0.1, 0, 0}})));
  const std::vector<Curve> pieces = pieces_of(read);
  ASSERT_EQ(pieces.size(), 2u);
  const auto& points = std::get<core::Polyline3>(pieces[1].shape).points;
  EXPECT_NEAR(points.front().z, 5.0, 1e-12);
  EXPECT_NEAR(points.back().z, 7.0, 1e-12);
  for (const core::Point3& p : points) EXPECT_NEAR(p.z, 0.1 * p.x, 1e-12) << p.x;
}

TEST(ReadReferenceLine, APoly3IsWalkedUpToItsCurvesEndWhereTheNextPieceStarts) {
  // v(u) = a + b·u + c·u² + d·u³ laid at (0, 0) along 0.2 rad, `length` along its curve, then a
  // line from where the curve ends there, along its heading. The curve's end is found here by
  // Simpson's rule on its length and bisection.
  struct Case {
    const char* name;
    double a, b, c, d, length;
  };
  const Case cases[] = {
      {"bending 80 m", 0, 0, 0.004, -0.00004, 80},
      {"turning tight", 0, 0, 0.03, 0, 30},
      {"starting 0.5 m aside", 0.5, 0.1, 0.002, 0, 41.3},
  };
  const double hdg = 0.2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto v = [&](double u) { return c.a + u * (c.b + u * (c.c + u * c.d)); };
    const auto slope = [&](double u) { return c.b + u * (2 * c.c + 3 * c.d * u); };
    const auto length_to = [&](double u) {
      const int n = 20000;
      double sum = 0;
      for (int k = 0; k <= n; ++k) {
        const double t = u * k / n;
        const double weight = k == 0 || k == n ? 1 : (k % 2 == 1 ? 4 : 2);
        sum += weight * std::sqrt(1 + slope(t) * slope(t));
      }
      return sum * u / n / 3;
    };
    double lo = 0;
    double hi = c.length;
    while (hi - lo > 1e-13) ((length_to((lo + hi) / 2) < c.length) ? lo : hi) = (lo + hi) / 2;
    const double u_end = (lo + hi) / 2;
    const auto at = [&](double u) {
      return core::Point3{u * std::cos(hdg) - v(u) * std::sin(hdg),
                          u * std::sin(hdg) + v(u) * std::cos(hdg), 0};
    };
    const core::Point3 end = at(u_end);
    const double end_hdg = hdg + std::atan(slope(u_end));
    const ReadMap read = read_ok(road_with(
        "1", geometry(0, 0, 0, hdg, c.length,
                      support::format("<poly3 a=\"{}\" b=\"{}\" c=\"{}\" d=\"{}\"/>", c.a, c.b,
                                      c.c, c.d)) +
                 geometry(c.length, end.x, end.y, end_hdg, 20)));
    // Nothing but the walk is said: the line starts where the walk ends.
    EXPECT_EQ(without_georeference(read.warnings),
              std::vector<std::string>{
                  "the IR has no piece for a `<poly3>`, so 1 of them is walked into a polyline"});
    const std::vector<Curve> pieces = pieces_of(read);
    ASSERT_EQ(pieces.size(), 2u);
    const auto& points = std::get<core::Polyline3>(pieces[0].shape).points;
    // From the curve's start to its end, every point on it, no chord longer than the step.
    EXPECT_LT(core::distance(points.front(), at(0)), 1e-12);
    EXPECT_LT(core::distance(points.back(), end), 1e-9);
    EXPECT_LT(core::distance(Curve::start(pieces[1]), points.back()), 1e-9);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double u = points[i].x * std::cos(hdg) + points[i].y * std::sin(hdg);
      const double across = points[i].y * std::cos(hdg) - points[i].x * std::sin(hdg);
      EXPECT_NEAR(across, v(u), 1e-12) << i;
      if (i > 0) {
        EXPECT_LE(core::distance(points[i - 1], points[i]), 2 + 1e-12) << i;
      }
    }
  }
}

// The parabola u = 10 p, v = 2 p² (v = u² / 50) as the tests measure it, in closed form:
// the length along it from its start to u, and the u at a length.
double parabola_length(double u) {
  const double k = u / 25;
  return u / 2 * std::sqrt(1 + k * k) + 12.5 * std::asinh(k);
}

double parabola_u(double length) {
  double u = length;
  for (int i = 0; i < 60; ++i) u -= (parabola_length(u) - length) / std::hypot(1.0, u / 25);
  return u;
}

constexpr const char* kParabola =
    "<paramPoly3 aU=\"0\" bU=\"10\" cU=\"0\" dU=\"0\" aV=\"0\" bV=\"0\" cV=\"2\" dV=\"0\" "
    "pRange=\"normalized\"/>";

// Every Bezier piece of a road read from the parabola placed at (1, 2) heading 0.5, at four
// points each: where it lies on the parabola, at the length along it that the point's u
// says, and at the height the elevation gives that length. The stations its pieces start at.
std::vector<double> parabola_piece_starts(const std::vector<Curve>& pieces,
                                          double (*height)(double)) {
  std::vector<double> starts;
  const double co = std::cos(0.5), si = std::sin(0.5);
  for (const Curve& piece : pieces) {
    const auto* bezier = std::get_if<core::Bezier3>(&piece.shape);
    if (bezier == nullptr) continue;
    for (const double t : {0.0, 0.3, 0.7, 1.0}) {
      const core::Point3 at = core::Bezier3::point_at(*bezier, t);
      const double u = (at.x - 1) * co + (at.y - 2) * si;
      const double v = (at.y - 2) * co - (at.x - 1) * si;
      const double s = parabola_length(u);
      EXPECT_NEAR(v, u * u / 50, 1e-9) << t;
      EXPECT_NEAR(at.z, height(s), 1e-5) << "s = " << s;
      if (t == 0) starts.push_back(s);
    }
  }
  return starts;
}

TEST(ReadReferenceLine, AParamPoly3sStationsLieAtTheirLengthAlongTheCurve) {
  // Over either range, the same curve; its heights z = 0.1 s at the length s along it (where
  // the parameter would put s = 5 at u = 5, the curve is only 4.93 m long there).
  const double length = parabola_length(10);
  const auto pieces_for = [&](const std::string& param) {
    const ReadMap read = read_ok(road_with("1", geometry(0, 1, 2, 0.5, length, param),
                                           elevations({{0, 0, 0.1, 0, 0}})));
    EXPECT_EQ(without_georeference(read.warnings), std::vector<std::string>{});
    return pieces_of(read);
  };
  const std::vector<Curve> normalized = pieces_for(kParabola);
  const std::vector<Curve> arc_length = pieces_for(support::format(
      "<paramPoly3 aU=\"0\" bU=\"{}\" cU=\"0\" dU=\"0\" aV=\"0\" bV=\"0\" cV=\"{}\" dV=\"0\" "
      "pRange=\"arcLength\"/>",
      10 / length, 2 / (length * length)));
  // Without pRange, as a 1.4 file writes it: normalized.
  EXPECT_EQ(pieces_for("<paramPoly3 aU=\"0\" bU=\"10\" cU=\"0\" dU=\"0\" aV=\"0\" bV=\"0\" "
                       "cV=\"2\" dV=\"0\"/>"),
            normalized);
  ASSERT_EQ(normalized.size(), arc_length.size());
  for (std::size_t i = 0; i < normalized.size(); ++i) {
    const auto& a = std::get<core::Bezier3>(normalized[i].shape).control();
    const auto& b = std::get<core::Bezier3>(arc_length[i].shape).control();
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(core::distance(a[k], b[k]), 0, 1e-9) << i << k;
  }
  const auto rising = [](double s) { return 0.1 * s; };
  const std::vector<double> starts = parabola_piece_starts(normalized, rising);
  ASSERT_FALSE(starts.empty());
  EXPECT_NEAR(starts.front(), 0, 1e-12);
  EXPECT_NEAR(Curve::length(core::Curve{core::CompositeCurve{normalized}}), length, 1e-9);
  EXPECT_EQ(Curve::start(normalized.front()), (core::Point3{1, 2, 0}));
  EXPECT_NEAR(Curve::end(normalized.back()).z, 0.1 * length, 1e-9);
}

TEST(ReadReferenceLine, AParamPoly3IsCutAtItsElevationRecordsAndKeepsTheirHeights) {
  // The parabola under z = 0.01 s² up to s = 4 and a cubic after it, s the length along the
  // curve: pieces that start at s = 4, each point at the height of its length along it.
  const ReadMap read =
      read_ok(road_with("1", geometry(0, 1, 2, 0.5, parabola_length(10), kParabola),
                        elevations({{0, 0, 0, 0.01, 0}, {4, 0.16, 0.08, 0, 0.001}})));
  const std::vector<Curve> pieces = pieces_of(read);
  const auto height = [](double s) {
    return s < 4 ? 0.01 * s * s : 0.16 + 0.08 * (s - 4) + 0.001 * (s - 4) * (s - 4) * (s - 4);
  };
  const std::vector<double> starts = parabola_piece_starts(pieces, height);
  EXPECT_EQ(starts.size(), pieces.size());
  EXPECT_EQ(std::count_if(starts.begin(), starts.end(),
                          [](double s) { return std::fabs(s - 4) < 1e-9; }),
            1);
  EXPECT_EQ(without_georeference(read.warnings), std::vector<std::string>{});
}

TEST(ReadReferenceLine, AParamPoly3IsReadUpToItsStatedLength) {
  // The parabola is 10.2606 m long. Stated shorter, it ends where it is that long; stated
  // longer, it runs on straight along its end's direction (1, 0.4); either is said, with both
  // lengths, when they are more than 1 mm apart.
  const double curve = parabola_length(10);
  const double co = std::cos(0.5), si = std::sin(0.5);
  const auto placed = [&](double u, double v) {
    return core::Point3{1 + u * co - v * si, 2 + u * si + v * co, 0};
  };
  const core::Point3 along = placed(1, 0.4) - placed(0, 0);
  const struct {
    double length;
    core::Point3 end;
    std::string said;  // the warning's place, "" for none
  } cases[] = {
      {10, placed(parabola_u(10), parabola_u(10) * parabola_u(10) / 50),
       "road 1 at s=0: length 10 m, arc length 10.2606 m"},
      {12, placed(10, 2) + (12 - curve) / core::norm(along) * along,
       "road 1 at s=0: length 12 m, arc length 10.2606 m"},
      {curve + 0.0009, placed(10, 2) + 0.0009 / core::norm(along) * along, ""},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(road_with("1", geometry(0, 1, 2, 0.5, c.length, kParabola)));
    const core::Road* road = read.network.roads.get(core::RoadId("road/1"));
    ASSERT_NE(road, nullptr);
    EXPECT_NEAR(Curve::length(road->reference_line), c.length, 1e-9) << c.length;
    EXPECT_NEAR(core::distance(Curve::end(road->reference_line), c.end), 0, 1e-9) << c.length;
    if (c.said.empty()) {
      EXPECT_EQ(without_georeference(read.warnings), std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(read.warnings.size(), 2u);
    EXPECT_EQ(read.warnings[1],
              "1 `<paramPoly3>` piece states a length more than 1 mm from its curve's, and is "
              "read along its curve up to the stated length (straight on past the curve's end) "
              "(line 4, " + c.said + ")");
  }
}

// The model's refusal of an attribute of line 4 that is not a finite number.
std::string not_finite(std::string_view attribute, std::string_view element,
                       std::string_view text) {
  return support::format(
      "the document is not OpenDRIVE: line 4: the {} of <{}> is \"{}\", which is not a finite "
      "number",
      attribute, element, text);
}

// The reader's refusal of a curve sampled into more points than a curve holds.
std::string too_many(std::uint64_t points) {
  return support::format(
      "sampling the curve would make {} points, more than the limit of 1000000; read the file "
      "with a larger `sampling`",
      points);
}

constexpr const char* kNothingLeft =
    "nothing of the document is left to read: every road is left out, road 1 because nothing "
    "of its plan view has length";

TEST(ReadReferenceLine, RefusedGeometries) {
  const std::string curved = elevations({{0, 0, 0, 0.01, 0}});
  const struct {
    std::string name;
    std::string roads;
    double sampling;
    std::string failure;
  } cases[] = {
      // A piece of no length, or of a negative one, is left out (with a warning), and with it
      // its road, the only one: nothing is left.
      {"zero length", road_with("1", geometry(0, 0, 0, 0, 0)), 2, kNothingLeft},
      {"negative length", road_with("1", geometry(0, 0, 0, 0, -10)), 2, kNothingLeft},
      {"zero-length arc", road_with("1", geometry(0, 0, 0, 0, 0, "<arc curvature=\"1\"/>")), 2,
       kNothingLeft},
      {"no geometry", road_with("1", ""), 2,
       "the document contradicts itself: road 1 has no plan-view geometry"},
      {"infinite s", road_with("1", geometry(INFINITY, 0, 0, 0, 10)), 2,
       not_finite("s", "geometry", "inf")},
      {"nan x", road_with("1", geometry(0, NAN, 0, 0, 10)), 2, not_finite("x", "geometry", "NaN")},
      {"infinite y", road_with("1", geometry(0, 0, -INFINITY, 0, 10)), 2,
       not_finite("y", "geometry", "-inf")},
      {"nan hdg", road_with("1", geometry(0, 0, 0, NAN, 10)), 2,
       not_finite("hdg", "geometry", "NaN")},
      {"infinite length", road_with("1", geometry(0, 0, 0, 0, INFINITY)), 2,
       not_finite("length", "geometry", "inf")},
      {"nan elevation", road_with("1", geometry(0, 0, 0, 0, 10), elevations({{0, NAN, 0, 0, 0}})),
       2, not_finite("a", "elevation", "NaN")},
      {"infinite curvature", road_with("1", geometry(0, 0, 0, 0, 10, "<arc curvature=\"inf\"/>")),
       2, not_finite("curvature", "arc", "inf")},
      // Longer than a map holds: refused as it is read, before it is sampled.
      {"a length beyond the map's range", road_with("1", geometry(0, 0, 0, 0, 1e12), curved), 2,
       "the document is not OpenDRIVE: line 4: the length of <geometry> is \"1000000000000\", "
       "beyond what a map holds: its numbers are within \u00b11000000000"},
      // Judged by what it does over the road: a c of 0.01 over 1e9 m rises 1e16 m.
      {"a long curved elevation", road_with("1", geometry(0, 0, 0, 0, 1e9), curved), 2,
       "the `c` of the `<elevation>` record at s=0 is 0.01, which over the record's 1000000000 "
       "m makes 10000000000000000, beyond what a map holds (finite, within \u00b11000000000)"},
      {"a long poly3", road_with("1", geometry(0, 0, 0, 0, 1e9, "<poly3 a=\"0\" b=\"0\" c=\"0\" d=\"0\"/>")),
       2, too_many(500'000'001)},
      {"a tiny sampling", road_with("1", geometry(0, 0, 0, 0, 10), curved), 1e-9,
       too_many(10'000'000'001)},
      {"a geometry of no kind", road_with("1", "<geometry s=\"0\" x=\"0\" y=\"0\" hdg=\"0\" length=\"1\"/>"), 2,
       "the document is not OpenDRIVE: line 4: <geometry> has no <line>, <arc>, <spiral>, <poly3> or <paramPoly3>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_failure(document(c.roads), c.sampling), c.failure) << c.name;
  }
}

// Each piece ends where the next begins: the test's own sums of the geometries' ends.
TEST(ReadReferenceLine, PiecesOfComputedStartsMeetWithoutWarning) {
  const double k = 0.02;
  const double l1 = 30;
  // An arc from (0, 0) heading 0 ends on its circle.
  const double x1 = std::sin(k * l1) / k;
  const double y1 = (1 - std::cos(k * l1)) / k;
  const double h1 = k * l1;
  // A paramPoly3 u = 20 p, v = 5 p² + 1 p³, normalized, stated as long as its curve (summed
  // here in fine steps), ends at p = 1.
  const double u2 = 20, v2 = 6;
  constexpr int kSteps = 200000;
  double l2 = 0;
  for (int i = 0; i < kSteps; ++i) {
    const double p = (i + 0.5) / kSteps;
    l2 += std::hypot(20.0, 10 * p + 3 * p * p) / kSteps;
  }
  const double x2 = x1 + u2 * std::cos(h1) - v2 * std::sin(h1);
  const double y2 = y1 + u2 * std::sin(h1) + v2 * std::cos(h1);
  const double h2 = h1 + std::atan2(10 + 3, 20);  // the tangent (20, 10 + 3) at p = 1
  // A spiral from curvature 0 to 0.05 over 25 m, integrated here in fine steps.
  const double l3 = 25, c3 = 0.05;
  double x3 = x2, y3 = y2;
  for (int i = 0; i < kSteps; ++i) {
    const double s = (i + 0.5) * l3 / kSteps;
    const double heading = h2 + c3 * s * s / (2 * l3);
    x3 += std::cos(heading) * l3 / kSteps;
    y3 += std::sin(heading) * l3 / kSteps;
  }
  const double h3 = h2 + c3 * l3 / 2;
  const std::string geometries =
      geometry(0, 0, 0, 0, l1, support::format("<arc curvature=\"{}\"/>", k)) +
      geometry(l1, x1, y1, h1, l2,
               "<paramPoly3 aU=\"0\" bU=\"20\" cU=\"0\" dU=\"0\" aV=\"0\" bV=\"0\" cV=\"5\" "
               "dV=\"1\" pRange=\"normalized\"/>") +
      geometry(l1 + l2, x2, y2, h2, l3,
               support::format("<spiral curvStart=\"0\" curvEnd=\"{}\"/>", c3)) +
      geometry(l1 + l2 + l3, x3, y3, h3, 10);
  const ReadMap read = read_ok(road_with("1", geometries));
  const std::vector<Curve> pieces = pieces_of(read);
  ASSERT_EQ(pieces.size(), 4u);
  const double tolerance[] = {1e-9, 1e-9, 1e-6};
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    EXPECT_NEAR(core::distance(Curve::end(pieces[i]), Curve::start(pieces[i + 1])), 0,
                tolerance[i])
        << i;
  }
  EXPECT_EQ(read.warnings.size(), 1u);  // the georeference alone
}

}  // namespace
}  // namespace korvane::opendrive
