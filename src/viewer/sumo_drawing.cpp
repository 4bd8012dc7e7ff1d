/*
 * Draws a SUMO network from its plain-XML files: sumo_drawing finds and reads the texts in a
 * directory, and draw_sumo_network turns them into shapes. Nodes come first, then edges with their
 * lanes, then connections. Edges must precede connections, because the edge walk builds the lane
 * map in which connections look up their end points. The connection file is optional, and without
 * it no movements are drawn. Elements with unusable coordinates are left out of the drawing rather
 * than failing it.
 */
#include "viewer/sumo_drawing.hpp"

#include <array>
#include <map>
#include <utility>

#include "support/counts.hpp"
#include "support/decimal_text.hpp"
#include "support/format.hpp"
#include "support/path_text.hpp"
#include "support/try.hpp"
#include "support/utf8.hpp"
#include "viewer/viewer_files.hpp"

namespace korvane::viewer {

namespace {

// The position matters: find_sumo_files stores each text under its ending's index, 0 for nodes, 1
// for edges, 2 for connections.
constexpr std::array<std::string_view, 3> kEndings = {".nod.xml", ".edg.xml", ".con.xml"};

constexpr std::string_view kMovementNote =
    "a movement is drawn straight: a plain-XML connection is two lane names, and the path "
    "through the junction is netconvert's to compute";

// The attribute trimmed of white space and read as a number.
std::optional<double> number_attribute(const XmlElement& element, std::string_view key) {
  const auto value = element.attribute(key);
  if (!value) return std::nullopt;
  return support::parse_decimal(support::trim_white_space(*value));
}

// The fallback stands in only for an absent attribute; one that is present but empty stays empty.
std::string attribute_or(const XmlElement& element, std::string_view key,
                         std::string_view fallback) {
  return std::string(element.attribute(key).value_or(fallback));
}

// The white-space separated tokens of a text.
std::vector<std::string_view> tokens(std::string_view text) {
  // The tokens are views into `text` and must not outlive it. For "0,0  5,0" the first blank, at
  // 3, closes "0,0", the second does nothing, and "5,0" starts at 5.
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  std::size_t start = 0;
  bool in_token = false;
  while (pos < text.size()) {
    // Kept before decoding, because decode_utf8 moves `pos` past the character.
    const std::size_t at = pos;
    const bool blank = support::is_white_space(support::decode_utf8(text, pos));
    if (blank && in_token) out.push_back(text.substr(start, at - start));
    if (!blank && !in_token) start = at;
    in_token = !blank;
  }
  // A text that does not end in white space leaves its last token open.
  if (in_token) out.push_back(text.substr(start));
  return out;
}

// (edge id, lane index) as written, so "0" and "00" are two lanes.
using LaneKey = std::pair<std::string, std::string>;

// State carried along the flat list of edge and lane elements. A lane belongs to the edge most
// recently seen, so elements must arrive in document order.
struct EdgeWalk {
  Drawing& drawing;
  std::map<LaneKey, std::vector<Point>> lanes;
  std::size_t edges = 0;
  bool in_edge = false;
  std::string edge_id;
  std::vector<Point> edge_shape;
  std::size_t edge_lanes = 0;

  // An edge's own line is drawn only if no lane followed it, which is known only at the next edge
  // or at the end. Hence edge() calls this first, before overwriting the state, and the caller
  // calls it once more after the loop.
  void close_edge() {
    if (in_edge && edge_lanes == 0 && edge_shape.size() >= 2) {
      drawing.add(Shape::polyline(StyleKind::Centre, edge_shape));
    }
  }

  void edge(const XmlElement& element) {
    close_edge();
    in_edge = true;
    ++edges;
    edge_id = attribute_or(element, "id", "");
    edge_shape = parse_sumo_shape(element).value_or(std::vector<Point>());
    edge_lanes = 0;
  }

  void lane(const XmlElement& element) {
    std::string index = attribute_or(element, "index", "0");
    // An absent or unreadable lane shape takes the edge's shape. A shape attribute without tokens
    // parses as an empty list and is not replaced.
    std::vector<Point> shape = parse_sumo_shape(element).value_or(edge_shape);
    if (shape.size() >= 2) {
      const auto width = number_attribute(element, "width");
      // A NaN width is not at most 0, so it is drawn.
      if (width && !(*width <= 0)) {
        drawing.add(Shape::wide_polyline(StyleKind::Surface, *width, shape));
      }
      drawing.add(Shape::polyline(StyleKind::Centre, shape));
    }
    // A repeated edge id and index replaces the earlier lane for connections, though both have
    // been drawn. The shape is moved from here, so this must stay after the drawing.
    lanes.insert_or_assign(LaneKey(edge_id, std::move(index)), std::move(shape));
    // Counts lanes too short to draw as well, so these also suppress the edge's own line.
    ++edge_lanes;
  }
};

}  // namespace

support::Result<SumoFileTexts, ViewerError> find_sumo_files(std::string_view directory) {
  KORVANE_TRY_ASSIGN(const std::vector<std::string> paths, list_directory_files(directory));
  std::array<std::optional<std::string>, kEndings.size()> texts;
  for (const std::string& path : paths) {
    for (std::size_t i = 0; i < kEndings.size(); ++i) {
      if (!path.ends_with(kEndings[i])) continue;
      // If several files share an ending, the last one listed wins. A matching file that cannot be
      // read fails the whole search.
      KORVANE_TRY_ASSIGN(texts[i], read_text_file(path));
      break;
    }
  }
  const std::string shown = support::path_text(directory);
  if (!texts[0]) return support::fail(ViewerError::missing(support::format("a .nod.xml in {}", shown)));
  if (!texts[1]) return support::fail(ViewerError::missing(support::format("a .edg.xml in {}", shown)));
  // Only the first two are dereferenced, after the checks above; the connections stay optional.
  return SumoFileTexts{std::move(*texts[0]), std::move(*texts[1]), std::move(texts[2])};
}

// One bad token rejects the whole shape, so no line is drawn with a point left out. No value means
// absent or unreadable, which lets callers tell it from an empty shape.
std::optional<std::vector<Point>> parse_sumo_shape(const XmlElement& element) {
  const auto value = element.attribute("shape");
  if (!value) return std::nullopt;
  std::vector<Point> points;
  for (std::string_view token : tokens(*value)) {
    const std::size_t comma = token.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view rest = token.substr(comma + 1);
    const auto x = support::parse_decimal(token.substr(0, comma));
    // Cuts off a third coordinate: "1,2,3" leaves "2,3" after the first comma, and y is 2. Without
    // a second comma the whole rest is y.
    const auto y = support::parse_decimal(rest.substr(0, rest.find(',')));
    if (!x || !y) return std::nullopt;
    points.push_back({*x, *y});
  }
  return points;
}

support::Result<Drawing, ViewerError> draw_sumo_network(const SumoFileTexts& files) {
  Drawing drawing("SUMO");

  KORVANE_TRY_ASSIGN(const std::vector<XmlElement> nodes,
                     collect_xml_elements(files.nodes, {"node"}));
  std::size_t nodes_drawn = 0;
  for (const XmlElement& node : nodes) {
    const auto x = number_attribute(node, "x");
    const auto y = number_attribute(node, "y");
    // Skipped nodes are not counted, so the note gives the nodes drawn.
    if (!x || !y) continue;
    drawing.add(Shape::point(StyleKind::Node, *x, *y));
    ++nodes_drawn;
  }

  KORVANE_TRY_ASSIGN(const std::vector<XmlElement> edge_elements,
                     collect_xml_elements(files.edges, {"edge", "lane"}));
  EdgeWalk walk{drawing, {}, 0, false, {}, {}, 0};
  for (const XmlElement& element : edge_elements) {
    if (element.name == "edge") {
      walk.edge(element);
    } else {
      walk.lane(element);
    }
  }
  // No further edge follows to close the last one.
  walk.close_edge();

  std::size_t movements = 0;
  if (files.connections) {
    KORVANE_TRY_ASSIGN(const std::vector<XmlElement> connections,
                       collect_xml_elements(*files.connections, {"connection"}));
    for (const XmlElement& connection : connections) {
      // Matches ids and indices as text. An absent fromLane or toLane means "0", the same default
      // a lane's absent index gets.
      const auto from = walk.lanes.find(LaneKey(attribute_or(connection, "from", ""),
                                                attribute_or(connection, "fromLane", "0")));
      const auto to = walk.lanes.find(LaneKey(attribute_or(connection, "to", ""),
                                              attribute_or(connection, "toLane", "0")));
      if (from == walk.lanes.end() || to == walk.lanes.end()) continue;
      // back() and front() below need at least one point; a lane with exactly one is enough for an
      // end.
      if (from->second.empty() || to->second.empty()) continue;
      // Joins the end of the incoming lane to the start of the outgoing one: lanes ending at (10,
      // 0) and starting at (15, 5) give that one segment.
      drawing.add(
          Shape::polyline(StyleKind::Movement, {from->second.back(), to->second.front()}));
      ++movements;
    }
  }

  // Edges are counted per element, lanes per distinct key, so a repeated lane counts once.
  drawing.notes.push_back(support::format("{}, {}", support::counted(walk.edges, "edge", "edges"),
                                          support::counted(walk.lanes.size(), "lane", "lanes")));
  drawing.notes.push_back(support::format("{}, {}", support::counted(nodes_drawn, "node", "nodes"),
                                          support::counted(movements, "movement", "movements")));
  drawing.notes.emplace_back(kMovementNote);
  return drawing;
}

support::Result<Drawing, ViewerError> sumo_drawing(std::string_view directory) {
  KORVANE_TRY_ASSIGN(const SumoFileTexts files, find_sumo_files(directory));
  return draw_sumo_network(files);
}

}  // namespace korvane::viewer
