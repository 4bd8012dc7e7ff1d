/*
 * Re-stations one road of a description through a caller's mapping. An index built beforehand
 * records, by road, the positions of structure spans and crosswalks; a call then swaps in the new
 * line, maps the values in the road's own spec, and follows the index to those held elsewhere.
 * Values are overwritten in place, so a second call with the same mapping moves them again.
 */
#include "core/builder/fitting/restation.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "support/fault.hpp"

namespace korvane::core {

namespace {

void restation_width(LaneSpec& lane, const StationMapping& m) {
  std::vector<WidthKnot> knots = lane.width.knots;
  for (WidthKnot& knot : knots) knot.station = m(knot.station);
  auto made = WidthProfile::make(std::move(knots), lane.width.taper);
  if (made) lane.width = std::move(*made);
}

void restation_height(LaneSpec& lane, const StationMapping& m) {
  if (lane.height.knots.empty()) return;
  std::vector<HeightKnot> knots = lane.height.knots;
  for (HeightKnot& knot : knots) {
    knot.station = m(knot.station);
    // Tested before the sort, whose comparison has no consistent order with a NaN station. Only
    // the copy has changed so far, so returning leaves the lane untouched.
    if (!std::isfinite(knot.station) || !std::isfinite(knot.inner) ||
        !std::isfinite(knot.outer)) {
      return;
    }
  }
  // Clamping can put several knots on one station: on a line now 95 long, old stations 98 and 100
  // may both land on 95. The stable sort keeps such knots in their earlier order.
  std::stable_sort(knots.begin(), knots.end(), [](const HeightKnot& a, const HeightKnot& b) {
    return a.station < b.station;
  });
  const bool flat = std::all_of(knots.begin(), knots.end(), [](const HeightKnot& k) {
    return std::abs(k.inner) < 1e-12 && std::abs(k.outer) < 1e-12;
  });
  // Heights all within 1e-12 of zero become no knots at all, so the lane then adds no height
  // stations to the road's frames.
  if (flat) knots.clear();
  lane.height.knots = std::move(knots);
}

void restation_superelevation(RoadSpec& road, const StationMapping& m) {
  std::vector<Poly3Piece> pieces = road.superelevation;
  for (Poly3Piece& piece : pieces) piece.station = m(piece.station);
  auto made = Poly3Profile::make(std::move(pieces));
  if (made) road.superelevation = std::move(made->pieces);
}

}  // namespace

RoadStationIndex index_road_stations(const MapDescription& description) {
  RoadStationIndex index;
  for (std::size_t i = 0; i < description.structures.size(); ++i) {
    const auto& spans = description.structures[i].spans;
    for (std::size_t j = 0; j < spans.size(); ++j) {
      index.roads[spans[j].road].spans.emplace_back(i, j);
    }
  }
  for (std::size_t i = 0; i < description.objects.size(); ++i) {
    if (const auto* crosswalk = std::get_if<ObjectAcrossRoad>(&description.objects[i].spec)) {
      index.roads[crosswalk->road].crosswalks.push_back(i);
    }
  }
  return index;
}

void restation_road(MapDescription& description, const RoadStationIndex& index,
                    const RoadId& road, Curve line, const StationMapping& m) {
  const auto found = description.road_index.find(road);
  KORVANE_ASSERT(found != description.road_index.end(), "a re-stationed road is described");
  RoadSpec& spec = description.roads[found->second].spec;
  spec.reference_line = std::move(line);
  for (SectionSpec& section : spec.cross_sections) {
    section.station = m(section.station);
    for (LaneSpec& lane : section.lanes) {
      restation_width(lane, m);
      restation_height(lane, m);
    }
  }
  restation_superelevation(spec, m);

  const auto entries = index.roads.find(road);
  if (entries == index.roads.end()) return;
  // The index holds positions, not stations, so it still fits after this call and can serve the
  // next road.
  for (const auto& [structure, span] : entries->second.spans) {
    RoadSpan& stretch = description.structures[structure].spans[span];
    stretch.from = m(stretch.from);
    stretch.to = m(stretch.to);
  }
  for (const std::size_t object : entries->second.crosswalks) {
    auto& crosswalk = std::get<ObjectAcrossRoad>(description.objects[object].spec);
    crosswalk.station = m(crosswalk.station);
  }
}

}  // namespace korvane::core
