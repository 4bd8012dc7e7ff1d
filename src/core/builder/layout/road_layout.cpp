/*
 * Turns a road description and its sampled reference line into a road record, lanes with boundary
 * curves, and one layout per cross section. Each section's lanes are split by side, edge offsets
 * are tabulated at the samples in its station range, and every lane then draws its three lines
 * from that table. Laying out only reads the builder, so several roads can be laid out at once;
 * storing the layouts and entering the road in the map are separate steps. Lane indices run on
 * from section to section.
 */
#include "core/builder/layout/road_layout.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/builder/layout/frame_vectors.hpp"
#include "core/ids/names.hpp"
#include "support/fault.hpp"
#include "support/try.hpp"

namespace korvane::core {

using support::Result;

namespace {

// Samples this close outside a section's range still belong to it.
constexpr double kStationSlack = 1e-9;

// A half-open range of sample numbers. When both ends are equal the section has no samples, and
// its lanes fail later in polyline_of with too few points.
struct SampleRange {
  std::size_t first = 0;
  std::size_t last = 0;  // one past
};

// The samples whose stations lie within [start - 1e-9, end + 1e-9]; the frames are in
// station order.
SampleRange samples_within(const RoadFrames& frames, double start, double end) {
  const auto& samples = frames.samples;
  // The binary search needs ascending stations. With samples at 0, 5, 10, 15, 20 and 25 and a
  // section from 10 to 20, it stops at number 2.
  const auto first = std::lower_bound(
      samples.begin(), samples.end(), start - kStationSlack,
      [](const CurveSample& sample, double value) { return sample.station < value; });
  // The end is inclusive, so in that example last becomes 5. A sample on the station shared by two
  // sections falls in both, which lets their boundaries meet there.
  auto last = first;
  while (last != samples.end() && last->station <= end + kStationSlack) ++last;
  return {static_cast<std::size_t>(first - samples.begin()),
          static_cast<std::size_t>(last - samples.begin())};
}

// A polyline through the points: a point within 1e-9 m of the last one kept is dropped (in
// place, the points' storage becoming the line's).
Result<Curve, GeometryError> polyline_of(std::vector<Point3> points) {
  // Counts the points kept and is also the next slot to write. It never passes the point being
  // read, so compacting in place overwrites no unread point.
  std::size_t kept = 0;
  for (const Point3& p : points) {
    if (!is_finite(p)) return support::fail(GeometryError::non_finite_coordinate());
    // The comparison is with the last point kept, not the previous input point, so a run of tiny
    // steps still yields a point once it has moved far enough in total.
    if (kept > 0 && distance(points[kept - 1], p) <= kPointEpsilon) continue;
    points[kept++] = p;
  }
  // Coincident samples count once here: three equal points leave one kept, and the error carries
  // that 1.
  if (kept < 2) return support::fail(GeometryError::too_few_points(kept));
  points.resize(kept);
  return Curve{Polyline3{std::move(points)}};
}

// What one section shares among its lanes: the samples used, their rolled left vectors and
// the offsets of every edge there (edge k of sample j at edges[j * stride + k + right]),
// each the same number `section_edge_offset` gives.
struct SectionSamples {
  // Held by reference, so the frames must outlive this record.
  const RoadFrames& frames;
  SampleRange range;
  std::vector<Point3> rolled_left;
  std::vector<double> edges;
  std::size_t stride = 0;
  std::size_t right = 0;  // right lanes: edges -right .. -1

  double edge(std::size_t i, std::int32_t k) const {
    // Shifts the signed edge number to a column. With two right lanes and one left lane the stride
    // is 4, and edges -2, -1, 0 and 1 land in columns 0 to 3. The signed cast keeps a negative
    // result visible to the assertion.
    const auto column = static_cast<std::ptrdiff_t>(right) + k;
    KORVANE_ASSERT(column >= 0 && static_cast<std::size_t>(column) < stride,
                   "a lane's edges lie within its section");
    // The argument i numbers samples in the whole road's frames, whereas the rows start at the
    // section's first sample.
    return edges[(i - range.first) * stride + static_cast<std::size_t>(column)];
  }
};

// Evaluates rolled left vectors and edge offsets once per sample, so that neighbouring lanes read
// the very same number for the edge they share and no lane repeats the sums.
SectionSamples section_samples(const RoadFrames& frames, const SectionLayout& layout) {
  const auto [start, end] = layout.station_range;
  SectionSamples section{frames, samples_within(frames, start, end), {}, {}, 0, 0};
  const std::size_t count = section.range.last - section.range.first;
  section.right = layout.right_widths.size();
  section.stride = layout.right_widths.size() + 1 + layout.left_widths.size();
  section.rolled_left.reserve(count);
  section.edges.resize(count * section.stride);
  for (std::size_t i = section.range.first; i < section.range.last; ++i) {
    section.rolled_left.push_back(rolled_left_at(frames, i));
    const double s = frames.samples[i].station;
    const double base = lane_offset_at(layout.lane_offset, s);
    double* row = &section.edges[(i - section.range.first) * section.stride];
    // Edge 0 is the lane offset itself, the line between the innermost left and right lanes.
    row[section.right] = base;
    // Running sums outwards, added in the order section_edge_offset adds them.
    double sum = 0;
    for (std::size_t n = 0; n < layout.left_widths.size(); ++n) {
      sum += checked_width(layout.left_widths[n], s);
      // Widths are listed from the reference line outwards. With a base of 0.5 and left widths 3.5
      // and 3, edges 1 and 2 lie at 4 and 7.
      row[section.right + n + 1] = base + sum;
    }
    sum = 0;
    for (std::size_t n = 0; n < layout.right_widths.size(); ++n) {
      sum += checked_width(layout.right_widths[n], s);
      // Right edges fill the row backwards from the base: with base 0.5 and a first right width of
      // 3.5, edge -1 lies at -3.
      row[section.right - n - 1] = base + -sum;
    }
  }
  return section;
}

// Which height a boundary takes.
enum class HeightPart { Inner, Outer, Middle };

// The middle is halfway between the two heights: inner 0 and outer 0.2 give 0.1.
double height_part(const InnerOuter& h, HeightPart part) {
  switch (part) {
    case HeightPart::Inner: return h.inner;
    case HeightPart::Outer: return h.outer;
    case HeightPart::Middle: return h.inner + 0.5 * (h.outer - h.inner);
  }
  // Reached only by a value outside the three enumerators; the switch returns for each of those.
  return 0;
}

// One boundary or the centre line: each sample point moved out by `offset_at(i)` along the
// rolled left vector and up by the lane's height there (`heights`, one per sample).
template <class Offset>
Result<Curve, GeometryError> lane_line(const SectionSamples& section,
                                       std::span<const InnerOuter> heights, HeightPart part,
                                       Offset offset_at) {
  std::vector<Point3> points;
  points.reserve(section.range.last - section.range.first);
  for (std::size_t i = section.range.first; i < section.range.last; ++i) {
    // The loop number addresses the road's samples directly, but rolled_left and heights hold this
    // section's samples only and need the first number subtracted.
    const CurveSample& sample = section.frames.samples[i];
    Point3 p = sample.point + offset_at(i) * section.rolled_left[i - section.range.first];
    const double h = height_part(heights[i - section.range.first], part);
    // A zero height skips up_at, which can fail on a tangent with no usable frame. Lanes without
    // height can therefore be laid out on such a road. A NaN height passes this test and is
    // refused by polyline_of as non-finite.
    if (h != 0) {
      KORVANE_TRY_ASSIGN(auto up, up_at(section.frames, i));
      p = p + h * up;
    }
    points.push_back(p);
  }
  return polyline_of(std::move(points));
}

// The lane's own limit wins over the road's; with neither, the lane has no limit.
std::optional<SpeedLimit> speed_limit_of(const std::optional<double>& own,
                                         const std::optional<double>& road) {
  if (own) return SpeedLimit{*own};
  if (road) return SpeedLimit{*road};
  return std::nullopt;
}

}  // namespace

// Builds each lane's record and curves from the tabulated samples. The first curve that fails ends
// the whole section with its error, and the lanes built so far are discarded.
Result<std::vector<Lane>, GeometryError> layout_lane_widths(
    const RoadId& road, const RoadFrames& frames, std::span<const LaneSpec> lanes,
    std::uint64_t section, const std::optional<double>& road_speed_limit,
    std::uint64_t first_index, const SectionLayout& layout) {
  KORVANE_ASSERT(layout.order.size() == lanes.size(), "a section layout has one slot per lane");
  const double start = layout.station_range.first;
  const SectionSamples samples = section_samples(frames, layout);

  std::vector<Lane> built;
  built.reserve(lanes.size());
  std::vector<InnerOuter> heights;  // the lane's at each sample, for its three lines
  heights.reserve(samples.range.last - samples.range.first);
  for (std::size_t j = 0; j < lanes.size(); ++j) {
    const LaneSpec& spec = lanes[j];
    // The slot gives the lane's side and its zero-based place counted outwards, which need not
    // follow the list order that j and the lane index use.
    const SideSlot slot = layout.order[j];
    const auto ordinal = static_cast<std::int32_t>(slot.position + 1);
    const bool left = slot.side == Side::Left;

    Lane lane;
    lane.index = first_index + j;
    lane.id = lane_id(road, lane.index);
    lane.road = road;
    lane.side = slot.side;
    lane.ordinal = slot.position + 1;
    lane.direction = spec.direction;
    lane.lane_type = spec.lane_type;
    lane.width = spec.width;
    lane.height = spec.height;
    lane.speed_limit = speed_limit_of(spec.speed_limit, road_speed_limit);
    lane.section = section;
    lane.station_range = layout.station_range;
    // Edge numbers grow to the left. The first left lane lies between edges 1 and 0, the first
    // right lane between 0 and -1, and the second right lane between -1 and -2.
    lane.left_edge = left ? ordinal : -(ordinal - 1);
    lane.right_edge = left ? ordinal - 1 : -ordinal;
    // The stored offsets hold at the section's start station only; the curves below take the
    // offset at each sample.
    lane.left_offset = section_edge_offset(layout, lane.left_edge, start);
    lane.right_offset = section_edge_offset(layout, lane.right_edge, start);

    // The list is reused from lane to lane, so it must be emptied first to keep its entries in
    // step with the samples.
    heights.clear();
    for (std::size_t i = samples.range.first; i < samples.range.last; ++i) {
      heights.push_back(LaneHeight::at(spec.height, frames.samples[i].station));
    }
    const std::int32_t left_edge = lane.left_edge;
    const std::int32_t right_edge = lane.right_edge;
    // Left and right are absolute while inner and outer count from the reference line, so a left
    // lane's left boundary takes the outer height and a right lane's takes the inner one.
    auto left_boundary =
        lane_line(samples, heights, left ? HeightPart::Outer : HeightPart::Inner,
                  [&](std::size_t i) { return samples.edge(i, left_edge); });
    if (!left_boundary) return support::fail(left_boundary.error());
    auto right_boundary =
        lane_line(samples, heights, left ? HeightPart::Inner : HeightPart::Outer,
                  [&](std::size_t i) { return samples.edge(i, right_edge); });
    if (!right_boundary) return support::fail(right_boundary.error());
    auto centerline = lane_line(samples, heights, HeightPart::Middle, [&](std::size_t i) {
      // The mean of the two edges: for edges at 3.5 and 0 the centre runs at 1.75.
      return 0.5 * (samples.edge(i, left_edge) + samples.edge(i, right_edge));
    });
    if (!centerline) return support::fail(centerline.error());
    lane.left_boundary = std::move(left_boundary).value();
    lane.right_boundary = std::move(right_boundary).value();
    lane.centerline = std::move(centerline).value();
    lane.left_marking = spec.left_marking;
    lane.right_marking = spec.right_marking;
    built.push_back(std::move(lane));
  }
  return built;
}

// Looks up the frames and measures the reference line, then hands over to the overload below.
// road_frames asserts that the road has an entry.
EditResult<BuiltRoad> build_road(MapBuilder& builder, const RoadId& id, const RoadSpec& road,
                                 const Poly3Profile& lane_offset,
                                 const std::optional<JunctionId>& junction, const RoadLink& links) {
  return build_road(builder, id, road, lane_offset, junction, links,
                    Curve::length(road.reference_line), road_frames(builder, id));
}

// Stores the layouts only after the whole road has been laid out, so a failure leaves any earlier
// entry for this road untouched.
EditResult<BuiltRoad> build_road(MapBuilder& builder, const RoadId& id, const RoadSpec& road,
                                 const Poly3Profile& lane_offset,
                                 const std::optional<JunctionId>& junction, const RoadLink& links,
                                 double length, const RoadFrames& frames) {
  KORVANE_TRY_ASSIGN(BuiltRoad built,
                     lay_out_road(builder, id, road, lane_offset, junction, links, length, frames));
  builder.section_layouts.insert_or_assign(id, std::move(built.layouts));
  // A moved-from vector has an unspecified content, so clearing it makes the returned road's
  // layouts definitely empty.
  built.layouts.clear();
  return built;
}

// Works through the sections in order and fills the road record last. Any failure returns without
// a trace, since everything is gathered in a local value.
EditResult<BuiltRoad> lay_out_road(const MapBuilder& builder, const RoadId& id,
                                   const RoadSpec& road, const Poly3Profile& lane_offset,
                                   const std::optional<JunctionId>& junction,
                                   const RoadLink& links, double length, const RoadFrames& frames) {
  KORVANE_ASSERT(!lane_offset.pieces.empty(), "a road's lane offset has at least one piece");
  // Lanes right of the reference line run forward under right-hand traffic and backward otherwise;
  // split_lanes_by_side receives this direction.
  const Direction right_hand_direction =
      builder.map.metadata.handedness == Handedness::RightHand ? Direction::Forward
                                                               : Direction::Backward;

  BuiltRoad built;
  std::vector<SectionLayout>& layouts = built.layouts;
  layouts.reserve(road.cross_sections.size());
  const auto& sections = road.cross_sections;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const double start = sections[i].station;
    // A section ends where the next begins, and the last one at the road's length: stations 0 and
    // 40 on a road of 100 give 0 to 40 and 40 to 100.
    const double end = i + 1 < sections.size() ? sections[i + 1].station : length;
    SectionLayout layout =
        split_lanes_by_side(sections[i].lanes, lane_offset, right_hand_direction, start, end);
    // The number of lanes built so far is the next free index. After a section of two lanes, the
    // next section's lanes start at index 2.
    KORVANE_TRY_ASSIGN(auto lanes, layout_lane_widths(id, frames, sections[i].lanes, i,
                                                      road.speed_limit, built.lanes.size(),
                                                      layout));
    CrossSection section{start, {}};
    section.lanes.reserve(lanes.size());
    for (Lane& lane : lanes) {
      // The identifier is copied into both lists before the lane is moved away below.
      section.lanes.push_back(lane.id);
      built.road.lanes.push_back(lane.id);
      built.lanes.push_back(std::move(lane));
    }
    built.road.sections.push_back(std::move(section));
    layouts.push_back(std::move(layout));
  }
  // Made after the lanes, so a lane geometry error is reported ahead of a bad superelevation.
  KORVANE_TRY_ASSIGN(auto superelevation, Poly3Profile::make(road.superelevation));
  Road& record = built.road;
  record.id = id;
  record.name = road.name;
  record.reference_line = road.reference_line;
  record.lane_offset = lane_offset;
  record.junction = junction;
  record.link = links;
  record.road_type = road.road_type;
  if (road.speed_limit) record.speed_limit = SpeedLimit{*road.speed_limit};
  record.superelevation = std::move(superelevation);
  record.pavement = road.pavement;
  record.form = road.form;
  return built;
}

// Checks for the road before changing anything. The lanes have no such check in advance, so a
// clash among them is found midway.
EditResult<void> insert_road(Map& map, Road road, std::vector<Lane> lanes) {
  if (map.roads.contains(road.id)) {
    return support::fail(MapEditError::duplicate_identifier(road.id.text()));
  }
  // Copied first, because the road that owns the identifier is moved in the same call.
  RoadId id = road.id;
  map.roads.insert(std::move(id), std::move(road));
  for (Lane& lane : lanes) {
    LaneId lane_key = lane.id;
    // The insert hands back an identifier when that key is already held, and nothing when the lane
    // went in.
    if (const auto held = map.lanes.insert(std::move(lane_key), std::move(lane))) {
      return support::fail(MapEditError::duplicate_identifier(held->text()));
    }
  }
  return {};
}

}  // namespace korvane::core
