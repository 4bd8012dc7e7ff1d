#include "lanelet2/osm_stream.hpp"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

#include "lanelet2/osm_conversion.hpp"
#include "lanelet2/osm_writer.hpp"

namespace korvane::lanelet2 {

namespace {

// The text goes on to the sink in runs of about this size.
constexpr std::size_t kRunBytes = std::size_t{1} << 16;

// The problems by where the conversion meets them; joined in this order at the end.
struct Problems {
  std::vector<std::string> projection;
  std::vector<std::string> elements;
  std::vector<std::string> ways;
  std::vector<std::string> relations;

  std::vector<std::string> in_order() && {
    std::vector<std::string> out = std::move(projection);
    for (auto* list : {&elements, &ways, &relations}) {
      std::move(list->begin(), list->end(), std::back_inserter(out));
    }
    return out;
  }
};

class Stream {
 public:
  Stream(support::TextSink& out, support::Cancellation* cancellation, OsmXmlText text)
      : out_(out), cancellation_(cancellation), text_(std::move(text)) {}

  // Whether to stop, asked before each element.
  bool stop() {
    stopped_ = stopped_ || (cancellation_ != nullptr && cancellation_->stop_requested());
    return stopped_;
  }
  bool stopped() const { return stopped_; }

  OsmXmlText& text() { return text_; }
  // Hands a full run on to the sink.
  void flush_run() {
    if (text_.written_bytes() >= kRunBytes) text_.drain_to(out_);
  }
  void finish() && {
    text_.drain_to(out_);
    out_.append(std::move(text_).finish());
  }

 private:
  support::TextSink& out_;
  support::Cancellation* cancellation_;
  OsmXmlText text_;
  bool stopped_ = false;
};

// One layer's handles by id, ascending.
template <class Handle>
std::vector<Handle> handles(const LaneletMap& map, Layer layer) {
  std::vector<Handle> out;
  for (Primitive& primitive : map.layer_entries(layer)) {
    out.push_back(std::get<Handle>(std::move(primitive)));
  }
  return out;
}

// Several layers' handles of one OSM kind merged by id, ascending; under an id held by more
// than one, the last layer's, as the document keeps the record inserted last.
using WaySource = std::variant<LineString, Polygon>;
using RelationSource = std::variant<Lanelet, Area, RegulatoryElement>;

template <class Source, class... Lists>
std::vector<Source> merged_by_id(Lists&&... lists) {
  std::vector<Source> out;
  (std::move(lists.begin(), lists.end(), std::back_inserter(out)), ...);
  const auto id_of = [](const Source& s) {
    return std::visit([](const auto& h) { return h.id(); }, s);
  };
  // Stable: records under one id stay in layer order; the last of each run is kept.
  std::stable_sort(out.begin(), out.end(),
                   [&](const Source& a, const Source& b) { return id_of(a) < id_of(b); });
  std::vector<Source> kept;
  kept.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i + 1 < out.size() && id_of(out[i + 1]) == id_of(out[i])) continue;
    kept.push_back(std::move(out[i]));
  }
  return kept;
}

template <class Source>
std::vector<OsmId> ids_of(const std::vector<Source>& sources) {
  std::vector<OsmId> out;
  out.reserve(sources.size());
  for (const Source& s : sources) {
    out.push_back(std::visit([](const auto& h) { return h.id(); }, s));
  }
  return out;
}

bool holds(const std::vector<OsmId>& ascending, OsmId id) {
  return std::binary_search(ascending.begin(), ascending.end(), id);
}

// The nodes, in id order; the ids of those written, ascending.
std::vector<OsmId> write_nodes(const LaneletMap& map, const geo::Projector& projector,
                               Stream& stream, Problems& problems) {
  std::vector<OsmId> written;
  map.for_each_entry(Layer::Points, [&](const Primitive& primitive) {
    if (stream.stop()) return false;
    auto node = osm_node_of(std::get<LaneletPoint>(primitive), projector);
    if (!node) {
      problems.projection.push_back(std::move(node).error());
      return true;
    }
    written.push_back(node->id);
    stream.text().node(*node);
    stream.flush_run();
    return true;
  });
  return written;
}

}  // namespace

OsmStreamOutcome write_lanelet_map_osm(const LaneletMap& map, const geo::Projector& projector,
                                       support::TextSink& out, bool upload,
                                       bool elevation_centimetres, std::string_view generator,
                                       support::Cancellation* cancellation) {
  Stream stream(out, cancellation, OsmXmlText(upload, elevation_centimetres, generator));
  Problems problems;
  const std::vector<OsmId> nodes = write_nodes(map, projector, stream, problems);
  if (stream.stopped()) return {{}, true};

  const std::vector<WaySource> ways = merged_by_id<WaySource>(
      handles<LineString>(map, Layer::LineStrings), handles<Polygon>(map, Layer::Polygons));
  const std::vector<OsmId> way_ids = ids_of(ways);
  const auto has_node = [&](OsmId ref) { return holds(nodes, ref); };
  for (const WaySource& source : ways) {
    if (stream.stop()) return {{}, true};
    const OsmWay way = std::visit([](const auto& h) { return osm_way_of(h); }, source);
    check_way_nodes(way, has_node, problems.ways);
    stream.text().way(way);
    stream.flush_run();
  }

  const std::vector<RelationSource> relations = merged_by_id<RelationSource>(
      handles<Lanelet>(map, Layer::Lanelets), handles<Area>(map, Layer::Areas),
      handles<RegulatoryElement>(map, Layer::RegulatoryElements));
  const std::vector<OsmId> relation_ids = ids_of(relations);
  const auto exists = [&](const OsmMember& member) {
    switch (member.member_type) {
      case OsmMemberType::Node: return holds(nodes, member.ref);
      case OsmMemberType::Way: return holds(way_ids, member.ref);
      case OsmMemberType::Relation: return holds(relation_ids, member.ref);
    }
    return false;
  };
  for (const RelationSource& source : relations) {
    if (stream.stop()) return {{}, true};
    OsmRelation relation = std::visit(
        [&](const auto& h) {
          if constexpr (std::is_same_v<std::decay_t<decltype(h)>, RegulatoryElement>) {
            return osm_relation_of(h, problems.elements);
          } else {
            return osm_relation_of(h);
          }
        },
        source);
    keep_existing_members(relation, exists, problems.relations);
    stream.text().relation(relation);
    stream.flush_run();
  }

  std::move(stream).finish();
  return {std::move(problems).in_order(), false};
}

}  // namespace korvane::lanelet2
