/*
 * Turns the text of an FBX into filled shapes and a few notes of statistics. The text is parsed to
 * nodes, the nodes are gathered into meshes, and one loop then classifies, styles and draws each
 * mesh while counting for the notes. The class comes from the mesh name alone; materials matter
 * only for the colour of a road marking.
 */
#include "viewer/carla_drawing.hpp"

#include <cstddef>
#include <map>
#include <string>

#include "carla/carla_classes.hpp"
#include "support/counts.hpp"
#include "support/format.hpp"
#include "support/try.hpp"
#include "viewer/fbx_nodes.hpp"
#include "viewer/mesh_plan_shapes.hpp"

namespace korvane::viewer {

namespace {

using carla::CarlaClass;

constexpr std::string_view kNoMeshNote =
    "the file holds no mesh: CARLA imports an .fbx as static meshes, and a document with none of "
    "them makes an empty level";

constexpr std::string_view kColoursNote =
    "the colours are CARLA's semantic classes, worked out from each mesh's name by the same "
    "substring match its MoveAssets commandlet uses — so a mesh drawn in the wrong colour "
    "here is one that will segment wrongly in the simulator";

// "Roads", "RoadLines", "Sidewalks" or "Terrain": the label CARLA gives the class.
std::string_view class_label(CarlaClass cls) {
  return carla::kCarlaLabelWords.word(carla::carla_class_label(cls));
}

}  // namespace

Style carla_mesh_style(const FbxMesh& mesh) {
  switch (carla::carla_class_of(mesh.name)) {
    case CarlaClass::Road:
      return StyleKind::Surface;
    case CarlaClass::RoadLine:
      // One matching material is enough, wherever it stands in the list; a marking without
      // materials is white. The `false` makes the marking solid, as nothing here looks for dashes.
      for (const std::string& material : mesh.materials) {
        if (material.find("Yellow") != std::string::npos) {
          return Style::marking(MarkingColour::Yellow, false);
        }
      }
      return Style::marking(MarkingColour::White, false);
    case CarlaClass::Sidewalk:
      return StyleKind::Sidewalk;
    case CarlaClass::Terrain:
      return StyleKind::Terrain;
  }
  // Reached only by a value that is none of the four enumerators; the switch has no default.
  return StyleKind::Terrain;
}

support::Result<Drawing, ViewerError> carla_drawing(std::string_view text) {
  std::size_t position = 0;
  KORVANE_TRY_ASSIGN(const std::vector<FbxNode> nodes, parse_fbx_nodes(text, position, 0));
  const std::vector<FbxMesh> meshes = fbx_meshes(nodes);

  Drawing drawing("CARLA (FBX)");
  if (meshes.empty()) {
    drawing.notes.emplace_back(kNoMeshNote);
    return drawing;
  }

  // Byte order also decides the order in the note: two road line meshes and one road read "2
  // RoadLines, 1 Roads", because 'L' sorts before 's'.
  std::map<std::string_view, std::size_t> per_label;  // by the labels' bytes
  std::size_t as_triangles = 0;
  std::size_t as_outlines = 0;
  std::size_t dropped = 0;
  for (const FbxMesh& mesh : meshes) {
    ++per_label[class_label(carla::carla_class_of(mesh.name))];
    const Style style = carla_mesh_style(mesh);
    MeshPlanShapes plan = mesh_plan_shapes(mesh);
    for (std::vector<Point>& face : plan.faces) drawing.add_polygon(style, std::move(face));
    for (std::vector<Point>& ring : plan.outlines) drawing.add_polygon(style, std::move(ring));
    // The loops above moved the rings out but left both vectors at their length, so empty() still
    // tells what the plan held. A mesh counts even if add_polygon turned its rings away, and one
    // with both faces and outlines would count in both totals.
    if (!plan.faces.empty()) ++as_triangles;
    if (!plan.outlines.empty()) ++as_outlines;
    // Such a mesh has been drawn and counted under its label like the others; this tally only
    // feeds the last note.
    if (carla::carla_drop_word(mesh.name)) ++dropped;
  }

  std::string counts;
  for (const auto& [label, count] : per_label) {
    if (!counts.empty()) counts += ", ";
    counts += support::format("{} {}", count, label);
  }
  drawing.notes.push_back(support::format("{}, tagged by name the way CARLA tags them: {}",
                                          support::counted(meshes.size(), "mesh", "meshes"),
                                          counts));
  drawing.notes.emplace_back(kColoursNote);
  if (as_triangles != 0) {
    drawing.notes.push_back(support::format(
        "{} and {} as {} triangles: a closed solid has no edge belonging to one face, so a "
        "building has no silhouette to take",
        support::counted(as_outlines, "mesh is drawn as its outline",
                         "meshes are drawn as their outline"),
        as_triangles, support::of_count(as_triangles, "its", "their")));
  }
  if (dropped != 0) {
    drawing.notes.push_back(support::format(
        "{} of these will not reach the map at all: CARLA drops any mesh whose name holds "
        "`light` or `sign`",
        dropped));
  }
  return drawing;
}

}  // namespace korvane::viewer
