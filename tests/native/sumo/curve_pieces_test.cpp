// Constant-speed pieces: stations along shapes, curvature, the runs of slow and fast metres,
// and edges cut where their bends are slower than their lanes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/geometry/rings.hpp"
#include "sumo/curve_pieces.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/polyline_measures.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
using core::Point3;
using core::Polyline3;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Points every `step` metres along a straight from `from` in direction `heading`, then an arc
// turning left by `turn` radians at radius `radius`, then a straight again; z rises 1 m per
// 100 m.
Polyline3 bend(double before, double radius, double turn, double after, double step = 0.5) {
  std::vector<Point3> points;
  double x = 0, y = 0, heading = 0, along = 0;
  const auto push = [&] { points.push_back({x, y, along / 100}); };
  push();
  const auto straight = [&](double length) {
    for (double done = 0; done + 1e-9 < length;) {
      const double d = std::min(step, length - done);
      x += d * std::cos(heading);
      y += d * std::sin(heading);
      along += d;
      done += d;
      push();
    }
  };
  straight(before);
  const double arc = radius * turn;
  for (double done = 0; done + 1e-9 < arc;) {
    const double d = std::min(step, arc - done);
    const double cx = x - radius * std::sin(heading), cy = y + radius * std::cos(heading);
    heading += d / radius;
    x = cx + radius * std::sin(heading);
    y = cy - radius * std::cos(heading);
    along += d;
    done += d;
    push();
  }
  straight(after);
  return Polyline3{points};
}

TEST(SumoStations, PointsAndStretchesAlongAPolyline) {
  const Polyline3 line{{{0, 0, 0}, {3, 4, 10}, {3, 14, 20}}};
  const StationTable table = station_table(line);
  EXPECT_EQ(table.stations, (std::vector<double>{0, 5, 15}));
  EXPECT_EQ(point_at_station(table, -1), (Point3{0, 0, 0}));
  EXPECT_EQ(point_at_station(table, 0), (Point3{0, 0, 0}));
  EXPECT_EQ(point_at_station(table, 16), (Point3{3, 14, 20}));
  EXPECT_EQ(point_at_station(table, 10), (Point3{3, 9, 15}));
  EXPECT_EQ(point_at_station(table, 2.5), (Point3{1.5, 2, 5}));

  const auto inner = polyline_between(table, 2.5, 10);
  ASSERT_TRUE(inner.ok());
  EXPECT_EQ(inner->points, (std::vector<Point3>{{1.5, 2, 5}, {3, 4, 10}, {3, 9, 15}}));
  EXPECT_EQ(polyline_between(table, 5, 5).error(), core::GeometryError::too_few_points(1));

  const Polyline3 none{};
  EXPECT_EQ(station_table(none).stations, std::vector<double>{0});
}

TEST(SumoCurvature, ACircleAndALineShorterThanTheWindow) {
  const Polyline3 circle = bend(0, 50, std::numbers::pi, 0, 0.25);
  const StationTable table = station_table(circle);
  for (const double s : {10.0, 40.0, 80.0, 150.0}) {
    EXPECT_NEAR(curvature_at(table, s, 4), 0.02, 0.0002) << s;
  }
  const Polyline3 short_line{{{0, 0, 0}, {3, 0, 0}}};
  EXPECT_EQ(curvature_at(station_table(short_line), 1.5, 4), 0);
  const Polyline3 straight = bend(20, 10, 0, 0);
  EXPECT_EQ(curvature_at(station_table(straight), 10, 4), 0);
  const std::vector<double> profile = speed_profile(station_table(straight), 2);
  EXPECT_EQ(profile.size(), 21u);
  EXPECT_EQ(profile.front(), kInf);
}

TEST(SumoCurveSpeed, TheSharpestBendFlooredToATenth) {
  // A bend of radius r allows sqrt(a r): chosen to be 13.97 m/s.
  const double radius = 97.58;
  const double a = 13.97 * 13.97 / radius;
  EXPECT_EQ(curve_speed(bend(20, radius, 0.5, 20, 0.05), a), 13.9);
  EXPECT_EQ(curve_speed(bend(20, 0, 0, 20), a), std::nullopt);            // no bend
  EXPECT_EQ(curve_speed(bend(2.9, 0, 0, 0), a), std::nullopt);           // under 3 m
  // However small the acceleration, a speed that stops vehicles is never written.
  EXPECT_EQ(curve_speed(bend(10, 5, 1, 10), 1e-310), kLeastCurveSpeed);
  EXPECT_EQ(curve_speed(bend(10, 1, 1, 10, 0.05), 0.001), kLeastCurveSpeed);
}

// The runs as written out: slow and fast metres, short runs joined to the shortest
// neighbour one at a time by rescanning every run, then the end before z.
std::vector<std::pair<double, double>> plain_runs(const std::vector<double>& profile,
                                                  double length, double v, double z) {
  struct Run {
    double start, end;
    bool slow;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < profile.size(); ++i) {
    runs.push_back({double(i), double(i + 1), v - 0.5 > profile[i]});
  }
  const auto merge = [&] {
    std::vector<Run> out;
    for (const Run& r : runs) {
      if (!out.empty() && out.back().slow == r.slow) {
        out.back().end = r.end;
      } else {
        out.push_back(r);
      }
    }
    runs = out;
  };
  merge();
  while (runs.size() >= 2) {
    std::size_t best = runs.size();
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const double size = runs[i].end - runs[i].start;
      if (size <= 14 && (best == runs.size() || size < runs[best].end - runs[best].start)) best = i;
    }
    if (best == runs.size()) break;
    std::size_t partner;
    if (best == 0) {
      partner = 1;
    } else if (best + 1 == runs.size()) {
      partner = best - 1;
    } else {
      const double prev = runs[best - 1].end - runs[best - 1].start;
      const double next = runs[best + 1].end - runs[best + 1].start;
      partner = next < prev ? best + 1 : best - 1;
    }
    const std::size_t first = std::min(best, partner);
    runs[first] = Run{runs[first].start, runs[first + 1].end, true};
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(first) + 1);
    merge();
  }
  if (runs.size() >= 2) {
    while (runs.size() > 1 && runs.back().start > z) {
      runs[runs.size() - 2].end = runs.back().end;
      runs.pop_back();
    }
  }
  std::vector<std::pair<double, double>> out;
  for (const Run& r : runs) out.emplace_back(r.start, r.end);
  if (!out.empty()) out.back().second = length;
  return out;
}

std::vector<double> stretches(std::initializer_list<std::pair<int, double>> parts) {
  std::vector<double> profile;
  for (const auto& [count, speed] : parts) profile.insert(profile.end(), count, speed);
  return profile;
}

TEST(SumoCurveRuns, ShortRunsJoinTheirShorterNeighbour) {
  using Intervals = std::vector<std::pair<double, double>>;
  // 30 fast, 10 slow, 61 fast: the slow stretch joins the 30 m straight.
  const std::vector<double> profile = stretches({{30, kInf}, {10, 5}, {61, kInf}});
  EXPECT_EQ(curve_runs(profile, 100, 13.89, kInf), (Intervals{{0, 40}, {40, 100}}));
  // 20 slow between longer straights stays on its own.
  EXPECT_EQ(curve_runs(stretches({{30, kInf}, {20, 5}, {51, kInf}}), 100, 13.89, kInf),
            (Intervals{{0, 30}, {30, 50}, {50, 100}}));
  // The last pieces join back until the last starts before z.
  EXPECT_EQ(curve_runs(stretches({{30, kInf}, {20, 5}, {51, kInf}}), 100, 13.89, 45),
            (Intervals{{0, 30}, {30, 100}}));
  EXPECT_EQ(curve_runs(stretches({{30, kInf}, {20, 5}, {51, kInf}}), 100, 13.89, 29),
            (Intervals{{0, 100}}));
  // Not slow enough: half a metre per second is allowed.
  EXPECT_EQ(curve_runs(stretches({{30, kInf}, {20, 13.4}, {51, kInf}}), 100, 13.89, kInf),
            (Intervals{{0, 100}}));
  EXPECT_EQ(curve_runs({}, 0, 13.89, kInf), Intervals{});

  std::mt19937_64 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<double> speeds;
    const int n = 1 + static_cast<int>(random() % 400);
    while (static_cast<int>(speeds.size()) < n) {
      const double speed = random() % 3 == 0 ? std::nan("") : random() % 2 ? 5.0 : kInf;
      speeds.insert(speeds.end(), 1 + random() % 25, speed);
    }
    const double z = random() % 4 == 0 ? kInf : static_cast<double>(random() % 400);
    const double length = static_cast<double>(speeds.size()) - 0.5;
    EXPECT_EQ(curve_runs(speeds, length, 10, z), plain_runs(speeds, length, 10, z)) << round;
  }
}

// The station of the nearest point by a scan of every segment in order.
double scanned_station(const Polyline3& line, const Point3& p) {
  double best = kInf, station = 0, along = 0;
  for (std::size_t i = 1; i < line.points.size(); ++i) {
    const Point3& a = line.points[i - 1];
    const Point3& b = line.points[i];
    const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
    const double t =
        squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0;
    const double distance = std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
    if (distance < best) {
      best = distance;
      station = along + t * std::sqrt(squared);
    }
    along += std::sqrt(squared);
  }
  return station;
}

TEST(SumoPlanProjector, TheSameStationAsAScanOfEverySegment) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> step(-3, 3);
  for (int round = 0; round < 40; ++round) {
    // Winding lines that cross and retrace themselves, with repeated points for ties.
    Polyline3 line;
    Point3 at{0, 0, 0};
    const int n = 2 + static_cast<int>(random() % (round % 4 == 0 ? 3000 : 300));
    for (int i = 0; i < n; ++i) {
      line.points.push_back(at);
      if (random() % 7 == 0 && line.points.size() > 3) {
        at = line.points[random() % line.points.size()];
      } else {
        at = at + Point3{step(random), step(random), 0};
      }
    }
    const PlanProjector projector(line);
    for (int q = 0; q < 50; ++q) {
      const Point3 p = q % 5 == 0 ? line.points[random() % line.points.size()]
                                  : Point3{step(random) * 20, step(random) * 20, 0};
      EXPECT_EQ(projector.station(p), scanned_station(line, p)) << round << " " << q;
    }
  }
  EXPECT_EQ(plan_station(Polyline3{{{1, 1, 0}}}, {0, 0, 0}), 0);
}

// A network of one edge along `shape` with one lane on it, between nodes "a" and "b".
SumoNetwork one_edge(const core::Map& map, const Polyline3& shape, double speed,
                     std::optional<double> acceleration) {
  SumoNetwork network(map);
  network.curve_lateral_acceleration = acceleration;
  network.nodes.emplace("a", SumoNode{});
  network.nodes.emplace("b", SumoNode{});
  SumoEdge edge;
  edge.id = "e.fwd";
  edge.from = "a";
  edge.to = "b";
  edge.shape = shape;
  edge.speed = speed;
  SumoLane lane;
  lane.shape = shape;
  edge.lanes = {lane};
  network.edges.push_back(edge);
  return network;
}

TEST(SumoCutCurves, ABendBetweenStraightsGivesThreePieces) {
  const core::Map map;
  const Polyline3 shape = bend(100, 20, std::numbers::pi / 2, 100);
  SumoNetwork network = one_edge(map, shape, 13.89, 2.0);
  network.edges[0].lanes[0].width = 3.5;
  ASSERT_TRUE(cut_curves(network).ok());
  const std::vector<EdgePiece>& pieces = network.edges[0].pieces;
  ASSERT_EQ(pieces.size(), 3u);
  // Each node between pieces is a strip across the lane, 5 cm either way of the cut.
  for (const char* id : {"n_e.fwd_p1", "n_e.fwd_p2"}) {
    const SumoNode& node = network.nodes.at(id);
    ASSERT_EQ(node.shape.points.size(), 4u) << id;
    EXPECT_NEAR(std::fabs(core::ring_signed_area(node.shape.points)), 3.5 * 0.1, 1e-6) << id;
    EXPECT_TRUE(core::point_in_ring(core::PlanPoint{node.position.x, node.position.y},
                                    std::span<const core::Point3>(node.shape.points)))
        << id;
  }
  EXPECT_EQ(pieces[0].id, "e.fwd");
  EXPECT_EQ(pieces[1].id, "e.fwd.p1");
  EXPECT_EQ(pieces[2].id, "e.fwd.p2");
  EXPECT_EQ(pieces[0].from, "a");
  EXPECT_EQ(pieces[0].to, "n_e.fwd_p1");
  EXPECT_EQ(pieces[1].to, "n_e.fwd_p2");
  EXPECT_EQ(pieces[2].to, "b");
  EXPECT_EQ(network.nodes.at("n_e.fwd_p1").position, pieces[1].shape.points.front());
  EXPECT_EQ(network.nodes.at("n_e.fwd_p2").position, pieces[2].shape.points.front());
  EXPECT_FALSE(pieces[0].lane_limits[0].slowed);
  EXPECT_TRUE(pieces[1].lane_limits[0].slowed);
  EXPECT_EQ(pieces[1].lane_limits[0].speed, std::floor(std::sqrt(2.0 * 20) * 10) / 10);
  EXPECT_FALSE(pieces[2].lane_limits[0].slowed);
  // The pieces cover the edge: they meet and their lengths add up.
  EXPECT_EQ(pieces[0].shape.points.front(), shape.points.front());
  EXPECT_EQ(pieces[2].shape.points.back(), shape.points.back());
  EXPECT_EQ(pieces[0].shape.points.back(), pieces[1].shape.points.front());
  double total = 0;
  for (const EdgePiece& piece : pieces) total += piece.length;
  double whole = 0;
  for (std::size_t i = 1; i < shape.points.size(); ++i) {
    whole += core::distance(shape.points[i - 1], shape.points[i]);
  }
  EXPECT_NEAR(total, whole, 1e-9);
  EXPECT_TRUE(check_invariants(network).empty());

  // A stop line in the bend (111 m before the end of about 231 m) takes the last cut away:
  // the last piece holds the bend and the straight after it.
  SumoNetwork stopped = one_edge(map, shape, 13.89, 2.0);
  stopped.stop_offsets.emplace(LaneSlot{0, 0}, StopOffset{core::ObjectId("object/s"), 111});
  ASSERT_TRUE(cut_curves(stopped).ok());
  EXPECT_EQ(stopped.edges[0].pieces.size(), 2u);
}

TEST(SumoCutCurves, StraightEdgesAndNoAccelerationGiveOnePiece) {
  const core::Map map;
  const Polyline3 straight = bend(100, 20, 0, 0);
  for (const std::optional<double> a : {std::optional<double>(2.0), std::optional<double>()}) {
    SumoNetwork network = one_edge(map, straight, 13.89, a);
    ASSERT_TRUE(cut_curves(network).ok());
    ASSERT_EQ(network.edges[0].pieces.size(), 1u);
    const EdgePiece& piece = network.edges[0].pieces[0];
    EXPECT_EQ(piece.id, "e.fwd");
    EXPECT_EQ(piece.shape, straight);
    EXPECT_EQ(piece.lane_shapes, std::vector<Polyline3>{straight});
    EXPECT_FALSE(piece.lane_limits[0].slowed);
    EXPECT_EQ(network.nodes.size(), 2u);
  }
  // Without an acceleration even a tight bend stays whole.
  SumoNetwork bent = one_edge(map, bend(100, 20, std::numbers::pi / 2, 100), 13.89, std::nullopt);
  ASSERT_TRUE(cut_curves(bent).ok());
  EXPECT_EQ(bent.edges[0].pieces.size(), 1u);
  EXPECT_FALSE(bent.edges[0].pieces[0].lane_limits[0].slowed);
}

TEST(SumoCutCurves, LaneLimitsAreNeverBelowATenth) {
  const core::Map map;
  SumoNetwork network = one_edge(map, bend(50, 1, 2, 50, 0.05), 13.89, 0.001);
  ASSERT_TRUE(cut_curves(network).ok());
  for (const EdgePiece& piece : network.edges[0].pieces) {
    EXPECT_GE(piece.lane_limits[0].speed, kLeastCurveSpeed) << piece.id;
  }
}

}  // namespace
}  // namespace korvane::sumo
