#include "opendrive/read/lanes/read_lane_sections.hpp"

#include <optional>
#include <string>
#include <utility>

#include "opendrive/read/context/left_out_roads.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/lanes/lane_layout.hpp"
#include "opendrive/read/lanes/lane_sections.hpp"
#include "support/format.hpp"
#include "support/threads.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// Roads laid out per run: enough that a run outweighs handing it between threads.
constexpr std::size_t kRoadsPerRun = 32;

// One road's lanes laid out apart from the read, in a context of the run's own over the
// map's metadata: what the read takes from that context, in the order it was told it.
struct LaidRoad {
  FilePlace place;
  // The first fault, at the road's place; or why the road is left out (kind RoadLeftOut).
  std::optional<OpenDriveReadError> error;
  ReadWarnings warnings = ReadWarnings::log();
  trace::LinkList links;
  std::vector<std::pair<DocumentLane, core::LaneId>> lane_ids;
  std::vector<core::Lane> lanes;
};

// Whether the road is left out, the rest read on.
bool left_out(const LaidRoad& laid) {
  return laid.error && laid.error->kind == OpenDriveReadError::Kind::RoadLeftOut;
}

// Writes only the road (its sections and lane list), the run's context and the result.
LaidRoad lay_out_road(ReadContext& own, RoadRead& read) {
  LaidRoad laid;
  laid.place = element_place(*read.element, "road");
  own.warnings = ReadWarnings::log();
  own.trace.links.clear();
  own.lane_ids.clear();
  {
    const ReadWarnings::Scope at(own.warnings, laid.place);
    core::Road& road = read.road;
    auto sections = section_descriptions(own, *read.element, read.id, road.lane_offset,
                                         read.plan.start(), read.plan.end());
    if (!sections) {
      laid.error = std::move(sections).error().at(laid.place);
    } else {
      auto lanes = lay_out_lanes(own, road, read.id, read.plan, *sections);
      if (!lanes) {
        laid.error = std::move(lanes).error().at(laid.place);
      } else {
        laid.lanes = std::move(lanes).value();
      }
    }
  }
  laid.warnings = std::move(own.warnings);
  laid.links = std::move(own.trace.links);
  // Each key once: the last the road gave it, as its lanes were laid out.
  laid.lane_ids.assign(own.lane_ids.begin(), own.lane_ids.end());
  return laid;
}

// The road and its lanes measured from where its plan view starts, as its reference line is
// (ReadContext::plan_starts): they were laid out along the file's stations.
void measure_from(double start, core::Road& road, std::vector<core::Lane>& lanes) {
  for (core::CrossSection& section : road.sections) section.station -= start;
  for (core::Poly3Piece& piece : road.lane_offset.pieces) piece.station -= start;
  for (core::Poly3Piece& piece : road.superelevation.pieces) piece.station -= start;
  for (auto& span : road.pavement.spans) span.first -= start;
  for (core::StructureSpan& span : road.structure.spans) {
    span.from -= start;
    span.to -= start;
  }
  for (core::Lane& lane : lanes) {
    lane.station_range.first -= start;
    lane.station_range.second -= start;
    // A constant width is one knot at 0 wherever its lane lies.
    if (lane.width.knots.size() > 1) {
      for (core::WidthKnot& knot : lane.width.knots) knot.station -= start;
    }
    for (core::HeightKnot& knot : lane.height.knots) knot.station -= start;
  }
}

// The road and its lanes entered into the map, in the order one thread enters them.
support::Result<void, OpenDriveReadError> enter_road(ReadContext& context, RoadRead& read,
                                                     LaidRoad& laid) {
  laid.warnings.replay(context.warnings);
  core::Road& road = read.road;
  if (left_out(laid)) {
    leave_out_road(context, road.id, read.id, laid.error->place, laid.error->text);
    return {};
  }
  if (laid.error) return support::fail(std::move(*laid.error));
  context.trace.links.append(std::move(laid.links));
  for (auto& [key, lane] : laid.lane_ids) context.lane_ids.insert_or_assign(key, lane);
  if (const double start = read.plan.start(); start != 0) {
    measure_from(start, road, laid.lanes);
    context.plan_starts.insert_or_assign(road.id, start);
  }
  const core::RoadId road_id = road.id;
  const FilePlace& place = laid.place;
  if (context.map.roads.insert(road_id, std::move(road))) {
    return support::fail(OpenDriveReadError::contradiction(
                             support::format("two roads are numbered {}", road_id))
                             .at(place));
  }
  context.trace.link(road_id, support::format("road:{}", read.id), trace::LinkRel::Exact);
  for (core::Lane& lane : laid.lanes) {
    core::LaneId lane_id = lane.id;
    if (const auto held = context.map.lanes.insert(std::move(lane_id), std::move(lane))) {
      return support::fail(
          OpenDriveReadError::contradiction(std::string(held->text())).at(place));
    }
  }
  return {};
}

}  // namespace

support::Result<void, OpenDriveReadError> read_lane_sections(ReadContext& context,
                                                             std::vector<RoadRead> roads) {
  context.map.roads.reserve(roads.size());
  // Runs of roads laid out on several threads; each entered on this one in document order,
  // the caller asked before each.
  std::optional<OpenDriveReadError> failed;
  std::size_t next = 0;
  support::runs_in_order<std::vector<LaidRoad>>(
      roads.size(), kRoadsPerRun,
      [&](std::size_t begin, std::size_t end) {
        // Only the metadata, document and options are read of the read's context here; the
        // thread entering roads writes none of them.
        ReadContext own{core::Map(context.map.metadata), ReadWarnings::log(), {},
                        context.document, context.options, {}, {}, {}, std::nullopt, {}, 0, {},
                        {}, {}};
        std::vector<LaidRoad> run;
        run.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
          run.push_back(lay_out_road(own, roads[i]));
          if (run.back().error && !left_out(run.back())) break;
        }
        return run;
      },
      [&](std::vector<LaidRoad>& run) {
        for (LaidRoad& laid : run) {
          if (context.stop_asked()) {
            failed = OpenDriveReadError::stopped();
            return false;
          }
          auto entered = enter_road(context, roads[next++], laid);
          if (!entered) {
            failed = std::move(entered).error();
            return false;
          }
        }
        return true;
      });
  if (failed) return support::fail(std::move(*failed));
  return {};
}

}  // namespace korvane::opendrive
