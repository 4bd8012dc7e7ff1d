/*
 * Writes a map as OSM text element by element, remembering only the ids of written nodes and ways
 * instead of building a whole document. Points must come first, then ways, then all relations in
 * one call, because each reference is checked against the ids gathered so far. Each kind must
 * arrive in OsmIdOrder, since those id lists are searched by halving. Text collects in text_ and
 * moves to the sink in runs, while problems go to four lists that finish joins.
 */
#include "lanelet2/osm_stream.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "lanelet2/osm_conversion.hpp"
#include "support/format.hpp"

namespace korvane::lanelet2 {

namespace {

// The text goes on to the sink in runs of about this size: as large as a file's own buffer
// (support/atomic_file.cpp), so that a run goes to the file without being copied into it.
constexpr std::size_t kRunBytes = std::size_t{1} << 18;

// The list must follow OsmIdOrder, not numeric order: 0, -1, -2, 1, 2 can be searched, while -2,
// -1, 0, 1, 2 would miss ids that are there.
bool holds(const std::vector<OsmId>& in_order, OsmId id) {
  return std::binary_search(in_order.begin(), in_order.end(), id, OsmIdOrder{});
}

}  // namespace

OsmStream::OsmStream(const geo::Projector& projector, support::TextSink& out, bool upload,
                     bool elevation_centimetres, std::string_view generator,
                     support::Cancellation* cancellation)
    : projector_(projector),
      out_(out),
      cancellation_(cancellation),
      text_(upload, elevation_centimetres, generator) {}

// A stop is remembered: once seen, the cancellation is not asked again and later calls give the
// same answer.
bool OsmStream::stop() {
  stopped_ = stopped_ || (cancellation_ != nullptr && cancellation_->stop_requested());
  return stopped_;
}

// Called after a whole element, so a run may pass the limit: 262,143 bytes wait, and the next
// element is added in full before the text is drained.
void OsmStream::flush_run() {
  if (text_.written_bytes() >= kRunBytes) text_.drain_to(out_);
}

template <class Write>
void OsmStream::point_with(OsmId id, const Coordinates& coordinates, const Write& write) {
  if (stop()) return;
  auto geo = osm_node_position(id, coordinates, projector_);
  if (!geo) {
    projection_problems_.push_back(std::move(geo).error());
    return;
  }
  // A projection can succeed and still give a NaN or an infinity; with the flag set, such a point
  // is refused like a failed one.
  if (refuse_off_globe_ && !(std::isfinite(geo->latitude) && std::isfinite(geo->longitude) &&
                             std::isfinite(geo->altitude))) {
    projection_problems_.push_back(support::format(
        "point {} at ({}, {}, {}) has no place on the globe: the projection gives latitude {}, "
        "longitude {}, elevation {}",
        id, coordinates.x, coordinates.y, coordinates.z, geo->latitude, geo->longitude,
        geo->altitude));
    return;
  }
  // Recorded only once the position is accepted, so a way that names a refused point gets a
  // problem text.
  nodes_.push_back(id);
  write(*geo);
  flush_run();
}

void OsmStream::point(const LaneletPoint& point) {
  const OsmId id = point.id();
  point_with(id, point.coordinates(), [&](const geo::GeoPoint& geo) {
    // The node written from the point's own attributes, read in place: no record is copied.
    point.record().attributes.with_read([&](const AttributeMap& tags) {
      text_.node(id, geo.latitude, geo.longitude, geo.altitude, tags);
    });
  });
}

void OsmStream::point(OsmId id, const Coordinates& coordinates, OsmTagView attributes) {
  point_with(id, coordinates, [&](const geo::GeoPoint& geo) {
    text_.node(id, geo.latitude, geo.longitude, geo.altitude, attributes);
  });
}

void OsmStream::way(const OsmWay& way) {
  if (stop()) return;
  // Nodes under positive ids one after another with none refused (an export's points): a
  // range holds them all.
  if (projection_problems_.empty() && !nodes_.empty() && nodes_.front() > 0 &&
      static_cast<std::uint64_t>(nodes_.back()) - static_cast<std::uint64_t>(nodes_.front()) ==
          nodes_.size() - 1) {
    // Ids 10 to 14 are five nodes and 14 - 10 = 5 - 1, so two comparisons replace a search.
    // Without 12 there are four nodes, 4 is not 3, and the search below is used.
    const OsmId first = nodes_.front();
    const OsmId last = nodes_.back();
    check_way_nodes(way, [&](OsmId ref) { return ref >= first && ref <= last; }, way_problems_);
  } else {
    check_way_nodes(way, [&](OsmId ref) { return holds(nodes_, ref); }, way_problems_);
  }
  ways_.push_back(way.id);
  text_.way(way);
  flush_run();
}

void OsmStream::relations(const std::vector<RelationSource>& sources) {
  // Gathered before the first relation is written, so a member may name one further on: lanelet 3
  // can name regulatory element 8.
  std::vector<OsmId> ids;
  ids.reserve(sources.size());
  for (const RelationSource& source : sources) ids.push_back(id_of(source));
  const auto exists = [&](const OsmMember& member) {
    switch (member.member_type) {
      case OsmMemberType::Node: return holds(nodes_, member.ref);
      case OsmMemberType::Way: return holds(ways_, member.ref);
      case OsmMemberType::Relation: return holds(ids, member.ref);
    }
    return false;
  };
  for (const RelationSource& source : sources) {
    if (stop()) return;
    OsmRelation relation = std::visit(
        [&](const auto& h) {
          // Only a regulatory element can name a lanelet or area that is gone, so only its
          // overload takes a list for texts.
          if constexpr (std::is_same_v<std::decay_t<decltype(h)>, RegulatoryElement>) {
            return osm_relation_of(h, element_problems_);
          } else {
            return osm_relation_of(h);
          }
        },
        source);
    keep_existing_members(relation, exists, relation_problems_);
    text_.relation(relation);
    flush_run();
  }
}

OsmStreamOutcome OsmStream::finish() && {
  // After a stop, the text still held and the closing part are not written; runs already drained
  // stay in the sink.
  if (stopped_) return {{}, true};
  text_.drain_to(out_);
  out_.append(std::move(text_).finish());
  std::vector<std::string> errors = std::move(projection_problems_);
  // Ways are written before regulatory elements, yet element texts go first here, to give the same
  // order as lanelet_map_to_osm.
  for (auto* list : {&element_problems_, &way_problems_, &relation_problems_}) {
    std::move(list->begin(), list->end(), std::back_inserter(errors));
  }
  return {std::move(errors), false};
}

OsmStreamOutcome write_lanelet_map_osm(const LaneletMap& map, const geo::Projector& projector,
                                       support::TextSink& out, bool upload,
                                       bool elevation_centimetres, std::string_view generator,
                                       support::Cancellation* cancellation) {
  OsmStream stream(projector, out, upload, elevation_centimetres, generator, cancellation);
  // The points layer stays read-locked for the whole walk, writes to the sink included, so adding
  // a point from another thread waits until it ends.
  map.for_each_entry(Layer::Points, [&](const Primitive& primitive) {
    stream.point(std::get<LaneletPoint>(primitive));
    return !stream.stopped();
  });
  using WaySource = std::variant<LineString, Polygon>;
  // Both kinds become ways, so they are merged into one id sequence; one layer after the other
  // would break the order that the search in ways_ needs.
  for (const WaySource& source :
       merged_by_id<WaySource>(layer_handles<LineString>(map, Layer::LineStrings),
                               layer_handles<Polygon>(map, Layer::Polygons))) {
    if (stream.stopped()) break;
    stream.way(std::visit([](const auto& h) { return osm_way_of(h); }, source));
  }
  stream.relations(merged_by_id<RelationSource>(
      layer_handles<Lanelet>(map, Layer::Lanelets), layer_handles<Area>(map, Layer::Areas),
      layer_handles<RegulatoryElement>(map, Layer::RegulatoryElements)));
  return std::move(stream).finish();
}

}  // namespace korvane::lanelet2
