// Where in the file the map's roads, lanes and junctions read from it stand, as errors and
// warnings name them: the line of the road's (or junction's) element, and the element in
// the file's own words.
//
//   const ElementPlaces places(context);
//   places.lane(lane_id)     -> {line 5189, "road w1, lane -1 of the section at s=0"}
//   places.of("junction/3")  -> {line 4411, "junction 3"}
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/ids/id.hpp"
#include "opendrive/read/context/read_context.hpp"

namespace korvane::opendrive {

class ElementPlaces {
 public:
  // Indexes the document's roads and junctions and the lanes read so far; the context must
  // outlive it.
  explicit ElementPlaces(const ReadContext& context);

  // The document's own id of a road ("w1" of road/w1).
  std::string road_id(const core::RoadId& road) const;
  FilePlace road(const core::RoadId& road) const;
  // "lane -1 of the section at s=0", or the lane's identifier when it is not the file's.
  std::string lane_words(const core::LaneId& lane) const;
  FilePlace lane(const core::LaneId& lane) const;
  FilePlace junction(const core::JunctionId& junction) const;
  // By the element's identifier text: a road, a lane, a junction, or a movement (at the lane
  // it runs from); empty for anything else.
  FilePlace of(std::string_view element) const;

 private:
  const ReadContext& context_;
  // The document's id and the element's line.
  std::unordered_map<core::RoadId, std::pair<std::string, std::size_t>> roads_;
  std::unordered_map<core::JunctionId, std::pair<std::string, std::size_t>> junctions_;
  std::unordered_map<core::LaneId, DocumentLane> lanes_;
};

}  // namespace korvane::opendrive
