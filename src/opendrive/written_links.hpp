// The road links an export writes (road_links.hpp), settled with the junction connections that
// go with them (junction_writer.hpp): a road end names a road end instead of its junction (the
// both-ends form, RoadLinks::loops()) only where a reader following the junction would be led
// astray. A reader following a road's link into a junction (CARLA's parser) takes every
// connecting road listed in the junction's connections whose own link names the road, at
// either of its ends, and whose lane links there name the number of a lane leaving by the end it
// follows: right lanes at a road's end and left lanes at its start under right-hand traffic,
// the other way round under left-hand traffic. So an end is led astray where the junction it
// names lists a connecting road whose link names the road's other end, with a lane link to a
// lane numbered as one leaving by this end, which the map does not join to it. There, where
// every connection listing that road comes from a road end that joins it alone, those ends name
// it instead (the junction then lists it for none, and nothing is lost); else the end led
// astray takes the both-ends form. Where the junction lists no such road, the end names the
// junction as any other does, and a reader finds every movement through it.
#pragma once

#include <unordered_set>

#include "core/map/map.hpp"
#include "opendrive/connection_index.hpp"
#include "opendrive/road_links.hpp"

namespace korvane::opendrive {

// The links an export writes: those of RoadLinks with the ends settled as above where a reader
// would be led astray, and nowhere else. The ends are found with the connections the junctions
// write with the links found so far, again until no more are found.
RoadLinks written_road_links(const core::Map& map, const ConnectionIndex& connections);

// Where a road end outside junctions whose written link names a junction leads a reader
// following it into a lane the map does not join (above): the ends that name the connecting
// road led into instead of the junction, where every connection listing it comes from a road end
// naming the junction and joining that road alone (nothing is lost), else the end itself, which
// names a road end instead (the both-ends form).
RoadLinks::Settled ends_led_astray(const core::Map& map, const ConnectionIndex& connections,
                                   const RoadLinks& links);

// The junctions without a connection (junction_connections) with the links written
// (written_road_links): OpenDRIVE has no junction without a connection, so they are not
// written, and no record of the export names them.
std::unordered_set<core::JunctionId> unwritten_junctions(const core::Map& map,
                                                         const ConnectionIndex& connections);

}  // namespace korvane::opendrive
