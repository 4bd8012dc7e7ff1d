/*
 * Draws each road of an OpenDRIVE document by walking it in stations along its reference line. A
 * road's buildings come first; then each lane section is cut where bridges and tunnels begin and
 * end, and each piece is drawn on one level from the centre outwards. Drawing, counters and budget
 * are shared by the roads, so the limits hold for the file as a whole. Work is charged to the
 * budget before it is done, and the first refusal ends the drawing with an error. The notes are
 * written last, from the finished counters.
 */
#include "viewer/opendrive_drawing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <optional>
#include <utility>
#include <vector>

#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"
#include "viewer/opendrive_plan.hpp"
#include "viewer/opendrive_records.hpp"

namespace korvane::viewer {

namespace {

// A cut this close after the one kept before it is the same cut.
constexpr double kCutTolerance = 1e-9;

constexpr std::string_view kClosingNote =
    "the shapes are evaluated, not read: OpenDRIVE holds a reference line and width "
    "polynomials, and this walks them";

// The lane types that get a centre line.
constexpr std::array<std::string_view, 11> kCentredLaneTypes = {
    "driving", "biking", "exit",          "entry", "onRamp", "offRamp",
    "connectingRamp", "bidirectional", "bus",   "taxi",   "HOV"};

// A stretch along the road's s that leaves the ground: level 1 is a bridge and -1 a tunnel, while
// 0 is the ground and has no span.
struct LevelSpan {
  double start = 0;
  double end = 0;
  std::int32_t level = 0;
};

struct Counters {
  std::size_t roads = 0;
  std::size_t lanes = 0;
  std::size_t junctions = 0;
  std::size_t building_parts = 0;
  std::size_t bridge_spans = 0;
  std::size_t tunnel_spans = 0;
};

// How a first road mark draws: nothing (a boundary on an outer edge), or a marking style.
// A type outside the table is a solid mark, a colour outside it the other colour.
std::optional<Style> mark_style(const std::optional<ViewerRoadMark>& mark) {
  // The callers treat an empty result differently: draw_piece draws nothing for the centre lane,
  // while draw_side falls back to the plain boundary style.
  if (!mark) return std::nullopt;
  const std::string& type = mark->type;
  if (type == "none" || type == "grass" || type == "curb") return std::nullopt;
  // Only these three types are broken. A yellow "solid broken", for example, is drawn as solid
  // yellow.
  const bool broken = type == "broken" || type == "broken broken" || type == "botts dots";
  const std::string& colour = mark->colour;
  MarkingColour marking = MarkingColour::Other;
  if (colour == "standard" || colour == "white") {
    marking = MarkingColour::White;
  } else if (colour == "yellow") {
    marking = MarkingColour::Yellow;
  }
  return Style::marking(marking, broken);
}

bool has_centre_line(const ViewerLane& lane) {
  return std::ranges::find(kCentredLaneTypes, lane.type) != kCentredLaneTypes.end();
}

// A NaN from the file has a definite place in this order. Sorting with plain `<` would break the
// sort's requirements as soon as one turned up.
bool total_less(double a, double b) { return std::strong_order(a, b) < 0; }

// The work a file may still ask for.
struct Budget {
  // What is left is kept as a double, so a count too large for an integer, or an infinite one, can
  // be compared before anything is converted.
  double stations = kMaxStations;
  double spiral_steps = kMaxSpiralSteps;

  support::Result<void, ViewerError> take_stations(const ViewerRoad& road, double count) {
    return take(stations, count, road, kMaxStations, "stations a file may be sampled at");
  }
  support::Result<void, ViewerError> take_spiral_steps(const ViewerRoad& road, double count) {
    return take(spiral_steps, count, road, kMaxSpiralSteps,
                "spiral integration steps a file may take");
  }

 private:
  // A count that is NaN or infinite never fits.
  static support::Result<void, ViewerError> take(double& left, double count,
                                                 const ViewerRoad& road, double most,
                                                 std::string_view what) {
    // Written as a negated `<=` so that NaN is refused, as `count > left` would let it through.
    // With 10 stations left, a request for 10 passes and leaves 0, and one for 11 fails and takes
    // nothing.
    if (!(count <= left)) {
      return support::fail(ViewerError::shape(
          support::format("road {} needs more than the {} {}", support::quoted_literal(road.id),
                          static_cast<std::int64_t>(most), what)));
    }
    left -= count;
    return {};
  }
};

// The price of one reference_pose at s: 0 unless s falls in a spiral, and otherwise the steps that
// spiral_pose will take to get there.
double pose_steps(const ReferenceLine& line, double s) {
  const PlanGeometry& g = geometry_at(line, s);
  return spiral_steps(g, s - g.s);
}

// Draws one road. It holds references only, so the road and its reference line must outlive it,
// and what it adds or spends goes straight to the file's shared state.
class RoadDrawer {
 public:
  RoadDrawer(Drawing& drawing, Counters& counters, Budget& budget, const ViewerRoad& road,
             const ReferenceLine& line)
      : drawing_(drawing), counters_(counters), budget_(budget), road_(road), line_(line) {}

  support::Result<void, ViewerError> draw() {
    if (auto drawn = draw_buildings(); !drawn) return drawn;
    const std::vector<LevelSpan> spans = level_spans();
    for (std::size_t i = 0; i < road_.sections.size(); ++i) {
      const ViewerLaneSection& section = road_.sections[i];
      // A section has no end of its own: it runs to the start of the next, and the last one to the
      // end of the reference line.
      const double s1 = i + 1 < road_.sections.size() ? road_.sections[i + 1].s : line_.length;
      // Lanes are counted per section, without the centre lane: a road of two sections with two
      // lanes each counts as four.
      counters_.lanes += section.left.size() + section.right.size();
      const std::vector<double> cuts = section_cuts(section.s, s1, spans);
      for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const double a = cuts[k];
        const double b = cuts[k + 1];
        // The comparison is false when either cut is NaN, so such a piece is dropped before any
        // stations are asked for.
        if (!(a < b)) continue;
        if (auto drawn = draw_piece(section, a, b, piece_level(spans, a, b)); !drawn) {
          return drawn;
        }
      }
    }
    return {};
  }

 private:
  support::Result<void, ViewerError> draw_buildings() {
    for (const ViewerBuilding& building : road_.buildings) {
      for (const std::vector<OutlineCorner>& outline : building.outlines) {
        // Mirrors what outline_corner_points evaluates: one pose for the building's frame and one
        // for each corner given along the road. Local corners reuse the frame's pose and cost
        // nothing, so the two functions must change together.
        double steps = pose_steps(line_, building.frame.s);
        for (const OutlineCorner& corner : outline) {
          if (!corner.local) steps += pose_steps(line_, corner.first);
        }
        if (auto taken = budget_.take_spiral_steps(road_, steps); !taken) return taken;
        std::vector<Point> points = outline_corner_points(line_, building.frame, outline);
        // An outline left out here is not counted either, so the note reports only the parts
        // handed to the drawing.
        if (points.size() < 2 ||
            std::ranges::any_of(points, [](const Point& p) { return !std::isfinite(p.x); })) {
          continue;
        }
        ++counters_.building_parts;
        drawing_.add_polygon(StyleKind::Building, std::move(points));
      }
    }
    return {};
  }

  std::vector<LevelSpan> level_spans() {
    std::vector<LevelSpan> spans;
    for (const ViewerStructure& bridge : road_.bridges) {
      // A length that is zero, negative or NaN fails this test and makes no span.
      if (bridge.length > 0) spans.push_back({bridge.s, bridge.s + bridge.length, 1});
    }
    for (const ViewerStructure& tunnel : road_.tunnels) {
      if (tunnel.length > 0) spans.push_back({tunnel.s, tunnel.s + tunnel.length, -1});
    }
    // The sort has to be stable: bridges were added first, so a bridge stays ahead of a tunnel
    // with the same start, and piece_level takes the first span that fits.
    std::ranges::stable_sort(spans, total_less, &LevelSpan::start);
    for (const LevelSpan& span : spans) {
      ++(span.level > 0 ? counters_.bridge_spans : counters_.tunnel_spans);
    }
    return spans;
  }

  // A section from 0 to 100 with a bridge from 40 to 60 gives the cuts 0, 40, 60 and 100, and so
  // three pieces on levels 0, 1 and 0.
  static std::vector<double> section_cuts(double s0, double s1,
                                          const std::vector<LevelSpan>& spans) {
    std::vector<double> cuts = {s0, s1};
    for (const LevelSpan& span : spans) {
      for (double cut : {span.start, span.end}) {
        // Only cuts strictly inside the section count; one on its border would repeat an end that
        // is already there, and a NaN fails both comparisons.
        if (s0 < cut && cut < s1) cuts.push_back(cut);
      }
    }
    std::ranges::sort(cuts, total_less);
    std::vector<double> kept;
    for (double cut : cuts) {
      if (!kept.empty() && std::abs(cut - kept.back()) <= kCutTolerance) continue;
      kept.push_back(cut);
    }
    return kept;
  }

  // The middle is tested because the ends are ambiguous: a piece from 60 to 100 touches a bridge
  // that ends at 60, but its middle, 80, lies outside. Where spans overlap, the one that starts
  // first decides.
  static std::int32_t piece_level(const std::vector<LevelSpan>& spans, double a, double b) {
    const double middle = (a + b) * 0.5;
    for (const LevelSpan& span : spans) {
      if (span.start <= middle && middle <= span.end) return span.level;
    }
    return 0;
  }

  // Checks the piece's stations and spiral steps against the budget before any is evaluated:
  // one pose for the lane reference line, one per lane edge and two for a deck per station.
  support::Result<void, ViewerError> take_piece_work(const ViewerLaneSection& section,
                                                     const std::vector<double>& stations,
                                                     std::int32_t level) {
    // With two lanes on each side, a bridge piece costs 1 + 4 + 2 = 7 poses at each station, and
    // the same piece on the ground costs 5.
    const double poses = 1.0 + static_cast<double>(section.left.size() + section.right.size()) +
                         (level > 0 ? 2.0 : 0.0);
    double steps = 0;
    for (double s : stations) steps += pose_steps(line_, s) * poses;
    return budget_.take_spiral_steps(road_, steps);
  }

  support::Result<void, ViewerError> draw_piece(const ViewerLaneSection& section, double a,
                                                double b, std::int32_t level) {
    // The same count that piece_stations produces, worked out without building it: 12.3 m gives 13
    // + 1 = 14. An enormous piece is thus refused before its stations are allocated.
    const double count = std::max(std::ceil(b - a), 1.0) + 1.0;
    if (auto taken = budget_.take_stations(road_, count); !taken) return taken;
    const std::vector<double> stations = piece_stations(a, b);
    if (auto taken = take_piece_work(section, stations, level); !taken) return taken;

    const std::span<const CubicRecord> offsets = road_.lane_offsets;
    // Both sides start from this one edge, whose offsets are all zero.
    const LaneEdge reference = lane_reference_edge(line_, offsets, stations);
    if (section.centre) {
      // The centre lane has no surface here, only its mark, and that only when the mark has a
      // style.
      if (const std::optional<Style> style = mark_style(section.centre->first_mark)) {
        drawing_.add_at_level(level, Shape::polyline(*style, reference.points));
      }
    }
    // Each call returns the outermost edge it reached; its offsets, the summed widths at each
    // station, place the deck below.
    const LaneEdge left = draw_side(section, section.left, stations, reference, level, 1.0);
    const LaneEdge right = draw_side(section, section.right, stations, reference, level, -1.0);
    if (level > 0) {
      std::vector<Point> ring = deck_edge_points(stations, line_, offsets, left.offsets,
                                                 left.offsets.size(), 1.0);
      const std::vector<Point> right_edge = deck_edge_points(stations, line_, offsets,
                                                             right.offsets,
                                                             right.offsets.size(), -1.0);
      // The left edge runs forwards and the right one backwards, so the two join into a single
      // loop around the deck.
      ring.insert(ring.end(), right_edge.rbegin(), right_edge.rend());
      if (auto deck = Shape::polygon(StyleKind::Casing, std::move(ring))) {
        drawing_.add_at_level(level, std::move(*deck));
      }
    }
    return {};
  }

  // Draws one side's lanes nearest the centre first; returns the outermost edge.
  LaneEdge draw_side(const ViewerLaneSection& section, const std::vector<ViewerLane>& lanes,
                     const std::vector<double>& stations, const LaneEdge& reference,
                     std::int32_t level, double sign) {
    // The outer edge of one lane is the inner edge of the next. The lanes must therefore come
    // nearest first, or widths would be added to the wrong edge. A side without lanes returns the
    // reference edge itself.
    LaneEdge inner = reference;
    for (const ViewerLane* lane : side_lanes_by_distance(lanes)) {
      LaneEdge outer = accumulate_lane_edge(line_, road_.lane_offsets, stations, section.s,
                                            lane->widths, inner, sign);
      std::vector<Point> ring = inner.points;
      // Reversing the outer edge closes the lane's outline without its sides crossing.
      ring.insert(ring.end(), outer.points.rbegin(), outer.points.rend());
      if (auto surface = Shape::polygon(StyleKind::Surface, std::move(ring))) {
        drawing_.add_at_level(level, std::move(*surface));
      }
      if (has_centre_line(*lane)) {
        std::vector<Point> centre = lane_centre_line(inner, outer);
        if (centre.size() >= 2) {
          drawing_.add_at_level(level, Shape::polyline(StyleKind::Centre, std::move(centre)));
        }
      }
      if (outer.points.size() >= 2) {
        // An edge with no mark, or with a type that draws as nothing such as "curb", still gets a
        // line, in the boundary style.
        const Style style = mark_style(lane->first_mark).value_or(StyleKind::Boundary);
        drawing_.add_at_level(level, Shape::polyline(style, outer.points));
      }
      inner = std::move(outer);
    }
    return inner;
  }

  Drawing& drawing_;
  Counters& counters_;
  Budget& budget_;
  const ViewerRoad& road_;
  const ReferenceLine& line_;
};

// The counts of roads, lanes and junctions and the closing note are present in each drawing; the
// building and span notes appear only when there is something to report.
void add_notes(Drawing& drawing, const Counters& counters) {
  drawing.notes.push_back(support::format(
      "{}, {}, {}", support::counted(counters.roads, "road", "roads"),
      support::counted(counters.lanes, "lane", "lanes"),
      support::counted(counters.junctions, "junction", "junctions")));
  if (counters.building_parts != 0) {
    drawing.notes.push_back(support::format(
        "{}, drawn from the outlines each object carries",
        support::counted(counters.building_parts, "building part", "building parts")));
  }
  if (counters.bridge_spans != 0 || counters.tunnel_spans != 0) {
    drawing.notes.push_back(support::format(
        "{} bridge and {} tunnel spans: a bridge is drawn on its deck above the ground, a "
        "tunnel faded below it",
        counters.bridge_spans, counters.tunnel_spans));
  }
  drawing.notes.emplace_back(kClosingNote);
}

}  // namespace

support::Result<Drawing, ViewerError> opendrive_drawing(std::string_view text) {
  auto document = read_viewer_document(text);
  if (!document) return support::fail(ViewerError::read(std::move(document).error().text));
  Drawing drawing("OpenDRIVE");
  Counters counters;
  // Counted before the loop, so a road without geometry is in the total although nothing is drawn
  // for it.
  counters.roads = document->roads.size();
  counters.junctions = document->junctions;
  Budget budget;
  for (const ViewerRoad& road : document->roads) {
    // ReferenceLine::make reads the last geometry, so it must not be given an empty list.
    if (road.geometries.empty()) continue;
    const ReferenceLine line = ReferenceLine::make(road.geometries, road.length);
    RoadDrawer drawer(drawing, counters, budget, road, line);
    if (auto drawn = drawer.draw(); !drawn) return support::fail(std::move(drawn).error());
  }
  add_notes(drawing, counters);
  return drawing;
}

}  // namespace korvane::viewer
