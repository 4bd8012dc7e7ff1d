// The connection file, in four groups: the network's connections in key order (from the from
// edge's last piece; a curve `speed` where the export has an acceleration, the connection a
// shape, and its bend is more than 0.5 m/s slower than the slower of its two lanes); the joins
// of consecutive pieces of a cut edge, lane i to lane i; the crossings; and `delete` rows that
// forbid every movement out of an edge the network connects nowhere (unconnected_edges)
// towards each edge leaving its end node, so that netconvert guesses none.
#pragma once

#include <optional>

#include "sumo/files/sumo_xml.hpp"
#include "sumo/sumo_network.hpp"
#include "support/text_sink.hpp"

namespace korvane::sumo {

// The `speed` of a connection: the curve speed of its shape under the network's acceleration
// when that is below m - 0.5, m the slower of its two lanes (a lane's own speed, else its
// edge's; a NaN one gives way to the other). Nothing without acceleration or shape.
std::optional<double> connection_speed(const SumoNetwork& network, const ConnectionKey& key,
                                       const ConnectionSources& connection);

// With `out` the text goes there as it is made, and none comes back.
FileText write_connection_file(const SumoNetwork& network, support::TextSink* out = nullptr);

}  // namespace korvane::sumo
