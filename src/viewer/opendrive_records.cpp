/*
 * Turns OpenDRIVE text into the viewer's records in one walk down the element tree: document to
 * road, road to lane section, section to side, side to lane. Each reader fills one record from one
 * element and returns it or a fault, and KORVANE_TRY_ASSIGN passes the first fault straight up, so
 * no partly filled document is returned. An absent container element leaves its list empty,
 * whereas an absent number that a reader asks for is a fault. The records copy what they keep, so
 * the tree is dropped once the walk ends. side_lanes_by_distance works later, on finished records.
 */
#include "viewer/opendrive_records.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "opendrive/document_values.hpp"
#include "support/try.hpp"

namespace korvane::viewer {

namespace {

using opendrive::DocumentFault;
using opendrive::OdrElement;
using opendrive::children_named;
using opendrive::number;
using opendrive::number_or;
using Fault = DocumentFault;

// All readers share one fault type, so a fault from deep inside a lane travels up to
// read_viewer_document without conversion.
template <typename T>
using Read = support::Result<T, Fault>;

// Merges an absent attribute with an empty one, so a text attribute cannot refuse the file as a
// number can.
std::string text_or_empty(const OdrElement& element, std::string_view name) {
  return opendrive::attribute_text(element, name).value_or(std::string());
}

// `start` names the attribute holding the record's start: "s" for a laneOffset, "sOffset" for a
// width or border. All four coefficients must be present, even those that are zero. With a = 3.5,
// b = 0.1 and c = d = 0, at(2) gives 3.7.
Read<CubicRecord> read_cubic(const OdrElement& element, std::string_view start) {
  CubicRecord record;
  KORVANE_TRY_ASSIGN(record.s, number(element, start));
  KORVANE_TRY_ASSIGN(record.a, number(element, "a"));
  KORVANE_TRY_ASSIGN(record.b, number(element, "b"));
  KORVANE_TRY_ASSIGN(record.c, number(element, "c"));
  KORVANE_TRY_ASSIGN(record.d, number(element, "d"));
  return record;
}

// The geometry's shape is its first child naming one; without one it is drawn as a line
// along its heading.
Read<PlanGeometry> read_geometry(const OdrElement& element) {
  // The default kind is Line, which is what a geometry keeps when no child names a shape.
  PlanGeometry g;
  KORVANE_TRY_ASSIGN(g.s, number(element, "s"));
  KORVANE_TRY_ASSIGN(g.x, number(element, "x"));
  KORVANE_TRY_ASSIGN(g.y, number(element, "y"));
  KORVANE_TRY_ASSIGN(g.hdg, number(element, "hdg"));
  // Read ahead of the shape, because a paramPoly3 with an "arcLength" range takes p_end from it.
  KORVANE_TRY_ASSIGN(g.length, number(element, "length"));
  for (const OdrElement& shape : element.children) {
    if (shape.name == "line") {
      g.kind = PlanGeometryKind::Line;
    } else if (shape.name == "poly3") {
      // Only the kind is kept; the element's coefficients are not read, so they cannot cause a
      // fault.
      g.kind = PlanGeometryKind::Poly3;
    } else if (shape.name == "arc") {
      g.kind = PlanGeometryKind::Arc;
      KORVANE_TRY_ASSIGN(g.curvature, number(shape, "curvature"));
    } else if (shape.name == "spiral") {
      g.kind = PlanGeometryKind::Spiral;
      KORVANE_TRY_ASSIGN(g.curvature, number(shape, "curvStart"));
      KORVANE_TRY_ASSIGN(g.curvature_end, number(shape, "curvEnd"));
    } else if (shape.name == "paramPoly3") {
      g.kind = PlanGeometryKind::ParamPoly3;
      // Pairs each attribute name with the field of `g` it fills, so one loop reads all eight. A
      // wrong pairing would still compile and bend the curve, so keep names and fields aligned.
      const std::array<std::pair<const char*, double*>, 8> coefficients = {{
          {"aU", &g.a_u}, {"bU", &g.b_u}, {"cU", &g.c_u}, {"dU", &g.d_u},
          {"aV", &g.a_v}, {"bV", &g.b_v}, {"cV", &g.c_v}, {"dV", &g.d_v},
      }};
      for (const auto& [name, field] : coefficients) {
        KORVANE_TRY_ASSIGN(*field, number(shape, name));
      }
      // Any range but "arcLength" runs over [0, 1], as the reader takes it.
      g.p_end = text_or_empty(shape, "pRange") == "arcLength" ? g.length : 1.0;
    } else {
      // A child that names no shape is passed over, and the search goes on to the next one.
      continue;
    }
    // Reached only after a recognised shape, so any further shape in the same geometry is ignored.
    break;
  }
  return g;
}

// Width and border entries go into one list, because accumulate_lane_edge picks the last record in
// force across both kinds; splitting them would lose that order.
Read<ViewerLane> read_lane(const OdrElement& element) {
  ViewerLane lane;
  KORVANE_TRY_ASSIGN(lane.id, opendrive::integer(element, "id"));
  lane.type = text_or_empty(element, "type");
  for (const OdrElement& child : element.children) {
    const bool width = child.name == "width";
    if (!width && child.name != "border") continue;
    KORVANE_TRY_ASSIGN(CubicRecord cubic, read_cubic(child, "sOffset"));
    lane.widths.push_back({width ? LaneWidthKind::Width : LaneWidthKind::Border, cubic});
  }
  if (const OdrElement* mark = element.child("roadMark")) {
    lane.first_mark = ViewerRoadMark{text_or_empty(*mark, "type"), text_or_empty(*mark, "color")};
  }
  return lane;
}

Read<std::vector<ViewerLane>> read_side(const OdrElement& section, std::string_view side) {
  std::vector<ViewerLane> lanes;
  const OdrElement* element = section.child(side);
  // A section without this side is valid and simply has no lanes there.
  if (element == nullptr) return lanes;
  for (const OdrElement* lane : children_named(*element, "lane")) {
    KORVANE_TRY_ASSIGN(ViewerLane read, read_lane(*lane));
    lanes.push_back(std::move(read));
  }
  return lanes;
}

// The centre lane is optional: without a `center` element or a lane in it, `centre` stays unset
// and the section still reads.
Read<ViewerLaneSection> read_section(const OdrElement& element) {
  ViewerLaneSection section;
  KORVANE_TRY_ASSIGN(section.s, number(element, "s"));
  KORVANE_TRY_ASSIGN(section.left, read_side(element, "left"));
  KORVANE_TRY_ASSIGN(section.right, read_side(element, "right"));
  if (const OdrElement* centre = element.child("center")) {
    if (const OdrElement* lane = centre->child("lane")) {
      KORVANE_TRY_ASSIGN(section.centre, read_lane(*lane));
    }
  }
  return section;
}

// Corners keep document order, which is the order the outline is traced in, and one outline may
// mix both kinds. A cornerLocal with u = 2, v = -1 becomes {true, 2, -1}; a cornerRoad stores its
// s and t in the same two fields.
Read<std::vector<OutlineCorner>> read_outline(const OdrElement& element) {
  std::vector<OutlineCorner> corners;
  for (const OdrElement& child : element.children) {
    const bool local = child.name == "cornerLocal";
    if (!local && child.name != "cornerRoad") continue;
    OutlineCorner corner;
    corner.local = local;
    KORVANE_TRY_ASSIGN(corner.first, number(child, local ? "u" : "s"));
    KORVANE_TRY_ASSIGN(corner.second, number(child, local ? "v" : "t"));
    corners.push_back(corner);
  }
  return corners;
}

// Needs s and t, while hdg falls back to 0 when absent. A building without outlines is kept with
// an empty list.
Read<ViewerBuilding> read_building(const OdrElement& element) {
  ViewerBuilding building;
  KORVANE_TRY_ASSIGN(building.frame.s, number(element, "s"));
  KORVANE_TRY_ASSIGN(building.frame.t, number(element, "t"));
  KORVANE_TRY_ASSIGN(building.frame.hdg, number_or(element, "hdg", 0.0));
  // These pointers refer into the element tree, which the caller keeps alive for the whole call.
  std::vector<const OdrElement*> outlines;
  if (const OdrElement* group = element.child("outlines")) {
    outlines = children_named(*group, "outline");
  }
  // An outline may also sit directly under the object; it joins the grouped ones rather than
  // replacing them.
  if (const OdrElement* own = element.child("outline")) outlines.push_back(own);
  for (const OdrElement* outline : outlines) {
    KORVANE_TRY_ASSIGN(std::vector<OutlineCorner> corners, read_outline(*outline));
    building.outlines.push_back(std::move(corners));
  }
  return building;
}

// Bridges and tunnels differ only in element name here, so `name` selects which are read.
Read<std::vector<ViewerStructure>> read_structures(const OdrElement& objects,
                                                    std::string_view name) {
  std::vector<ViewerStructure> out;
  for (const OdrElement* element : children_named(objects, name)) {
    ViewerStructure structure;
    KORVANE_TRY_ASSIGN(structure.s, number(*element, "s"));
    KORVANE_TRY_ASSIGN(structure.length, number(*element, "length"));
    out.push_back(structure);
  }
  return out;
}

// A road without a planView, or with an empty one, comes back with no geometries. ReferenceLine
// must not be empty, so a caller has to check before making one.
Read<ViewerRoad> read_road(const OdrElement& element) {
  ViewerRoad road;
  road.id = text_or_empty(element, "id");
  KORVANE_TRY_ASSIGN(road.length, number(element, "length"));
  if (const OdrElement* plan = element.child("planView")) {
    for (const OdrElement* geometry : children_named(*plan, "geometry")) {
      KORVANE_TRY_ASSIGN(PlanGeometry g, read_geometry(*geometry));
      road.geometries.push_back(g);
    }
  }
  if (const OdrElement* lanes = element.child("lanes")) {
    for (const OdrElement* offset : children_named(*lanes, "laneOffset")) {
      KORVANE_TRY_ASSIGN(CubicRecord record, read_cubic(*offset, "s"));
      road.lane_offsets.push_back(record);
    }
    for (const OdrElement* section : children_named(*lanes, "laneSection")) {
      KORVANE_TRY_ASSIGN(ViewerLaneSection read, read_section(*section));
      road.sections.push_back(std::move(read));
    }
  }
  if (const OdrElement* objects = element.child("objects")) {
    // Records that the element exists, even if it holds no building, bridge or tunnel.
    road.has_objects = true;
    for (const OdrElement* object : children_named(*objects, "object")) {
      // Skipped before any number is read, so a bad value in another kind of object does not
      // refuse the file.
      if (text_or_empty(*object, "type") != "building") continue;
      KORVANE_TRY_ASSIGN(ViewerBuilding building, read_building(*object));
      road.buildings.push_back(std::move(building));
    }
    KORVANE_TRY_ASSIGN(road.bridges, read_structures(*objects, "bridge"));
    KORVANE_TRY_ASSIGN(road.tunnels, read_structures(*objects, "tunnel"));
  }
  return road;
}

}  // namespace

// Looks only at the root's direct children. Junctions are counted without being read, and roads
// keep document order.
support::Result<ViewerDocument, DocumentFault> read_viewer_document(std::string_view text) {
  KORVANE_TRY_ASSIGN(const OdrElement root, opendrive::read_opendrive_xml(text));
  ViewerDocument document;
  for (const OdrElement& child : root.children) {
    if (child.name == "junction") {
      ++document.junctions;
    } else if (child.name == "road") {
      KORVANE_TRY_ASSIGN(ViewerRoad road, read_road(child));
      document.roads.push_back(std::move(road));
    }
  }
  return document;
}

// The result points into `lanes`, so that vector must outlive it and must not be resized
// meanwhile. Ids 3, 1, 2 come back as 1, 2, 3, and -3, -1, -2 as -1, -2, -3.
std::vector<const ViewerLane*> side_lanes_by_distance(const std::vector<ViewerLane>& lanes) {
  std::vector<const ViewerLane*> out;
  out.reserve(lanes.size());
  for (const ViewerLane& lane : lanes) out.push_back(&lane);
  // |id| as unsigned, so that the most negative id has a magnitude too.
  const auto distance = [](const ViewerLane* lane) {
    const auto id = static_cast<std::uint64_t>(lane->id);
    // Two's complement negation in unsigned arithmetic: for -2, ~id is 1 and adding 1 gives 2.
    // Negating the signed minimum would overflow instead.
    return lane->id < 0 ? ~id + 1 : id;
  };
  std::ranges::stable_sort(out, {}, distance);
  return out;
}

}  // namespace korvane::viewer
