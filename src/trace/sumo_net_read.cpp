/*
 * Turns SUMO's XML into the plain structures that the network check compares. Each reader hands
 * walk_xml a visitor that collects elements as they come, and a message from the walk becomes the
 * reader's failure, with whatever was collected dropped. Only the network reader needs state
 * between elements: whether the open edge is plain or a crossing decides where a lane id goes.
 * connection_ref and crossing_ref then give the texts by which connections and crossings are
 * matched.
 */
#include <algorithm>

#include "support/format.hpp"
#include "support/utf8.hpp"
#include "support/xml_reader.hpp"
#include "trace/sumo_net.hpp"

namespace korvane::trace {

using support::walk_xml;
using support::xml_number;
using support::XmlAttributes;
using support::XmlVisitor;

namespace {

using Message = std::optional<std::string>;

// x and y, both there and readable; else "a missing or unreadable {}".
support::Result<NetPoint, std::string> read_point(const XmlAttributes& attributes) {
  NetPoint point;
  for (const auto& [name, out] : {std::pair{"x", &point.first}, std::pair{"y", &point.second}}) {
    const auto text = attributes.get(name);
    const auto value = text ? xml_number(*text) : std::nullopt;
    if (!value) return support::fail(support::format("a missing or unreadable {}", name));
    *out = *value;
  }
  return point;
}

std::string_view trim_xml_space(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// "x,y": the text before the first comma and after it, up to a second one.
support::Result<NetPoint, std::string> read_net_offset(std::string_view text) {
  const std::size_t comma = text.find(',');
  std::optional<double> x;
  std::optional<double> y;
  // Without a comma, comma + 1 would wrap round to 0 and the whole text would be taken for y.
  if (comma != std::string_view::npos) {
    std::string_view rest = text.substr(comma + 1);
    // "1, 2,3" gives 1 and 2; with no second comma find gives npos and all of the rest is kept.
    rest = rest.substr(0, rest.find(','));
    x = xml_number(trim_xml_space(text.substr(0, comma)));
    y = xml_number(trim_xml_space(rest));
  }
  if (!x || !y) return support::fail(support::format("an unreadable netOffset {}", text));
  return NetPoint{*x, *y};
}

std::string text_of(const std::optional<std::string_view>& text) {
  // An absent attribute becomes the empty text here, while optional_text keeps the two apart.
  return text ? std::string(*text) : std::string();
}

std::optional<std::string> optional_text(const std::optional<std::string_view>& text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

// The node of a crossing edge ":{node}_c{n}": the id without its first character, cut before
// its last "_c".
std::string crossing_node(const std::optional<std::string_view>& id) {
  if (!id || id->empty() || id->front() != ':') return {};
  const std::string_view rest = id->substr(1);
  // The last "_c", since a node id may hold one itself: ":J_c1_c0" is a crossing of node "J_c1".
  const std::size_t cut = rest.rfind("_c");
  if (cut == std::string_view::npos) return {};
  return std::string(rest.substr(0, cut));
}

// The words of the text between runs of white space.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  std::size_t begin = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    // decode_utf8 moves pos past the character, so `at` is its start and pos the start of the
    // next.
    if (support::is_white_space(support::decode_utf8(text, pos))) {
      // A second space in a row has at == begin and adds no empty word.
      if (at > begin) out.emplace_back(text.substr(begin, at - begin));
      begin = pos;
    }
  }
  if (text.size() > begin) out.emplace_back(text.substr(begin));
  return out;
}

// A connection of the network or of a traffic-light file, when it names both ends.
std::optional<NetConnection> connection_of(const XmlAttributes& a) {
  const auto from = a.get("from");
  const auto to = a.get("to");
  const auto from_lane = a.get("fromLane");
  const auto to_lane = a.get("toLane");
  if (!from || !to || !from_lane || !to_lane) return std::nullopt;
  NetConnection connection{std::string(*from), std::string(*to), std::string(*from_lane),
                           std::string(*to_lane), optional_text(a.get("via")), std::nullopt};
  const auto tl = a.get("tl");
  const auto index = a.get("linkIndex");
  // tl "J1" and linkIndex "3" give "J1/3"; one without the other gives no link.
  if (tl && index) connection.tl_link = support::format("{}/{}", *tl, *index);
  return connection;
}

// Collects a network during one walk. element and end must be called in document order, as a lane
// carries no word of its edge: the flags set by the edge around it tell a plain lane from a
// crossing's.
class NetReader {
 public:
  Message element(std::string_view name, const XmlAttributes& a, bool empty) {
    if (name == "edge") {
      // Whatever its value, a function keeps the edge and its lanes out of the plain sets; only
      // crossings are kept, apart.
      if (const auto function = a.get("function")) {
        if (*function == "crossing") {
          net_.crossings.push_back({crossing_node(a.get("id")), words(a.get("crossingEdges").value_or("")),
                                    std::nullopt});
          // An edge closed in its own tag has no lanes, so no flag may stay set for lanes that
          // follow elsewhere.
          in_crossing_ = !empty;
        }
        return std::nullopt;
      }
      net_.edges.insert(text_of(a.get("id")));
      if (!empty) plain_edge_ = true;
    } else if (name == "lane") {
      const auto id = a.get("id");
      if (plain_edge_) {
        if (id) net_.lanes.insert(std::string(*id));
      } else if (in_crossing_ && !net_.crossings.empty() && id) {
        // Goes to the crossing pushed when this edge opened; with several lanes the last one
        // stays.
        net_.crossings.back().lane = std::string(*id);
      }
    } else if (name == "junction") {
      // Tested before read_point, so an internal junction's coordinates are neither kept nor able
      // to fail the read.
      if (a.get("type") == std::optional<std::string_view>("internal")) return std::nullopt;
      auto point = read_point(a);
      if (!point) return std::move(point).error();
      if (const auto id = a.get("id")) net_.junctions[std::string(*id)] = *point;
    } else if (name == "location") {
      if (const auto offset = a.get("netOffset")) {
        auto point = read_net_offset(*offset);
        if (!point) return std::move(point).error();
        net_.net_offset = *point;
      }
    } else if (name == "tlLogic") {
      // A set, so several programs of one traffic light count once.
      if (const auto id = a.get("id")) net_.tl_logics.insert(std::string(*id));
    } else if (name == "connection") {
      if (auto connection = connection_of(a)) net_.connections.push_back(std::move(*connection));
    }
    return std::nullopt;
  }

  void end(std::string_view name) {
    // The end of a lane changes nothing, so an edge's later lanes still find its flag set.
    if (name != "edge") return;
    plain_edge_ = false;
    in_crossing_ = false;
  }

  SumoNet take() { return std::move(net_); }

 private:
  SumoNet net_;
  bool plain_edge_ = false;
  bool in_crossing_ = false;
};

}  // namespace

support::Result<SumoNet, std::string> read_sumo_net(std::string_view text) {
  NetReader reader;
  const XmlVisitor visitor{
      [&reader](std::string_view name, const XmlAttributes& a, bool empty) {
        return reader.element(name, a, empty);
      },
      [&reader](std::string_view name) { reader.end(name); },
  };
  if (auto message = walk_xml(text, visitor)) return support::fail(std::move(*message));
  return reader.take();
}

support::Result<NodeFile, std::string> read_node_file(std::string_view text) {
  NodeFile file;
  const XmlVisitor visitor{
      [&file](std::string_view name, const XmlAttributes& a, bool) -> Message {
        if (name == "node") {
          auto point = read_point(a);
          if (!point) return std::move(point).error();
          // A repeated id stays twice, and check_positions tests each entry.
          if (const auto id = a.get("id")) file.nodes.emplace_back(std::string(*id), *point);
        } else if (name == "location") {
          if (const auto offset = a.get("netOffset")) {
            auto point = read_net_offset(*offset);
            if (!point) return std::move(point).error();
            file.net_offset = *point;
          }
        }
        return std::nullopt;
      },
      [](std::string_view) {},
  };
  if (auto message = walk_xml(text, visitor)) return support::fail(std::move(*message));
  return file;
}

support::Result<std::vector<NetConnection>, std::string> read_tll_connections(
    std::string_view text) {
  std::vector<NetConnection> connections;
  const XmlVisitor visitor{
      [&connections](std::string_view name, const XmlAttributes& a, bool) -> Message {
        if (name != "connection") return std::nullopt;
        auto connection = connection_of(a);
        // check_link_indices dereferences tl_link without a test and relies on this one.
        if (connection && connection->tl_link) {
          connection->via.reset();
          connections.push_back(std::move(*connection));
        }
        return std::nullopt;
      },
      [](std::string_view) {},
  };
  if (auto message = walk_xml(text, visitor)) return support::fail(std::move(*message));
  return connections;
}

std::string connection_ref(const NetConnection& c) {
  // Lane 0 of a to lane 1 of b is "connection:a_0>b_1"; the trace's refs must be spelled the same
  // to be found.
  return support::format("connection:{}_{}>{}_{}", c.from, c.from_lane, c.to, c.to_lane);
}

std::string crossing_ref(const NetCrossing& crossing) {
  // Sorts a copy, so the crossing keeps its edges as written: node J with edges b, a gives
  // "crossing:J/a+b".
  std::vector<std::string> edges = crossing.edges;
  std::sort(edges.begin(), edges.end());
  std::string ref = "crossing:" + crossing.node + "/";
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (i > 0) ref += '+';
    ref += edges[i];
  }
  return ref;
}

}  // namespace korvane::trace
