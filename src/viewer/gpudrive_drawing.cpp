/*
 * Turns a GPUDrive scene into a plan drawing. gpudrive_drawing reads the text and hands the scene
 * to draw_gpudrive_scene, which adds the roads, then each agent's tracks and box, then the notes.
 * A failed read is the one error returned: elements with too few points are left out of the
 * picture, though the notes still count them.
 */
#include "viewer/gpudrive_drawing.hpp"

#include <optional>
#include <vector>

#include "support/counts.hpp"
#include "support/format.hpp"

namespace korvane::viewer {

namespace {

using gpudrive_scene::Object;
using gpudrive_scene::Road;
using gpudrive_scene::RoadElementType;
using gpudrive_scene::Scene;
using gpudrive_scene::Vector2;

constexpr std::string_view kPlaneNote =
    "GPUDrive is a plane: the document has no z and no lane widths, so this is centrelines "
    "without the surface under them";

std::vector<Point> points_of(const std::vector<Vector2>& vectors) {
  std::vector<Point> points;
  points.reserve(vectors.size());
  for (const Vector2& v : vectors) points.push_back({v.x, v.y});
  return points;
}

void add_line(Drawing& drawing, Style style, const std::vector<Vector2>& geometry) {
  if (geometry.size() >= 2) drawing.add(Shape::polyline(style, points_of(geometry)));
}

void draw_road(Drawing& drawing, const Road& road) {
  switch (road.type) {
    case RoadElementType::Lane:
      add_line(drawing, StyleKind::Centre, road.geometry);
      return;
    case RoadElementType::RoadLine:
      add_line(drawing, gpudrive_marking(road.map_element_id), road.geometry);
      return;
    case RoadElementType::RoadEdge:
      add_line(drawing, StyleKind::Boundary, road.geometry);
      return;
    case RoadElementType::Crosswalk:
      // The ring must pass the polygon rule, so a crosswalk with fewer than three points or almost
      // no area is not drawn.
      drawing.add_polygon(StyleKind::Crosswalk, points_of(road.geometry));
      return;
    case RoadElementType::SpeedBump:
      add_line(drawing, StyleKind::StopLine, road.geometry);
      return;
    case RoadElementType::StopSign:
      if (!road.geometry.empty()) {
        drawing.add(Shape::point(StyleKind::TrafficSign, road.geometry.front().x,
                                 road.geometry.front().y));
      }
      return;
  }
}

// The agent's tracks, one per stretch of two valid timesteps or more; then its box at the
// first timestep marked valid, if it has one. True when a box was drawn.
bool draw_agent(Drawing& drawing, const Object& agent) {
  std::vector<Point> stretch;
  const auto end_stretch = [&] {
    if (stretch.size() >= 2) drawing.add(Shape::polyline(StyleKind::Track, std::move(stretch)));
    // Needed after the move, and also to drop a lone point, which must not join the next stretch.
    stretch.clear();
  };
  for (std::size_t k = 0; k < agent.position.size(); ++k) {
    // A position past the end of `valid` counts as valid here, while the box below needs an
    // explicit mark. With `valid` {1, 1, 0, 1} and five positions, the tracks join positions 0 to
    // 1 and 3 to 4, and the box stands at position 0.
    if (k < agent.valid.size() && !agent.valid[k]) {
      end_stretch();
    } else {
      stretch.push_back({agent.position[k].x, agent.position[k].y});
    }
  }
  end_stretch();

  std::optional<std::size_t> first;
  for (std::size_t k = 0; k < agent.valid.size() && !first; ++k) {
    if (agent.valid[k]) first = k;
  }
  // The first valid mark may lie beyond the positions; then there is no centre to draw at and the
  // agent is not counted as boxed.
  if (!first || *first >= agent.position.size()) return false;
  const Vector2 centre = agent.position[*first];
  // A missing heading becomes 0, which lays the box's length along +x.
  const double heading = *first < agent.heading.size() ? agent.heading[*first] : 0.0;
  drawing.add(Shape::oriented_box(StyleKind::Agent, centre.x, centre.y, agent.length, agent.width,
                                  heading));
  return true;
}

}  // namespace

// Ids outside 6 to 13 still get a style, with the colour Other, so their lines are drawn too.
Style gpudrive_marking(std::int32_t map_element_id) {
  switch (map_element_id) {
    case 6:
      return Style::marking(MarkingColour::White, true);
    case 7:
    case 8:
      return Style::marking(MarkingColour::White, false);
    case 9:
    case 10:
      return Style::marking(MarkingColour::Yellow, true);
    case 11:
    case 12:
    case 13:
      return Style::marking(MarkingColour::Yellow, false);
    default:
      return Style::marking(MarkingColour::Other, false);
  }
}

Drawing draw_gpudrive_scene(const Scene& scene) {
  Drawing drawing("GPUDrive");
  for (const Road& road : scene.roads) draw_road(drawing, road);
  std::size_t boxed = 0;
  for (const Object& agent : scene.objects) {
    if (draw_agent(drawing, agent)) ++boxed;
  }
  drawing.notes.push_back(
      support::format("{}, {}",
                      support::counted(scene.roads.size(), "road element", "road elements"),
                      support::counted(scene.objects.size(), "agent", "agents")));
  // This counts boxes, not agents: with three agents of which two have a box, the note above says
  // three and this one two. Without a box the note is left out.
  if (boxed != 0) {
    drawing.notes.push_back(support::with_count(
        "{n} {agent is|agents are} drawn at {its|their} first timestep", boxed));
  }
  drawing.notes.emplace_back(kPlaneNote);
  return drawing;
}

support::Result<Drawing, ViewerError> gpudrive_drawing(std::string_view text) {
  auto scene = gpudrive_scene::read_scene(text);
  // The scene reader's own error text becomes the message of the viewer's error.
  if (!scene) return support::fail(ViewerError::read(scene.error().text()));
  return draw_gpudrive_scene(*scene);
}

}  // namespace korvane::viewer
