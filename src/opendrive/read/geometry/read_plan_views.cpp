#include "opendrive/read/geometry/read_plan_views.hpp"

#include <string>
#include <unordered_set>
#include <utility>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/geometry/elevation.hpp"
#include "opendrive/read/geometry/lateral.hpp"
#include "opendrive/read/geometry/reference_line.hpp"
#include "opendrive/read/geometry/road_records.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

support::Result<RoadRead, OpenDriveReadError> read_plan_view(ReadContext& context,
                                                              const XmlElement& element,
                                                              UndescribedJunctions& undescribed) {
  RoadRead read;
  read.element = &element;
  KORVANE_TRY_ASSIGN(read.id, required_text(element, "id"));
  const std::string& id = read.id;
  core::Road& road = read.road;
  road.id = core::RoadId::named(id);
  road.name = attribute_text(element, "name");

  KORVANE_TRY_ASSIGN(read.plan.elevation, read_elevation(element));
  KORVANE_TRY_ASSIGN(road.reference_line,
                     read_reference_line(context, element, id, read.plan.elevation,
                                         read.plan.pieces));
  KORVANE_TRY_ASSIGN(road.lane_offset, read_lane_offset(element));
  KORVANE_TRY_ASSIGN(road.superelevation, read_superelevation(context, element));
  KORVANE_TRY_ASSIGN(const RoadTypeRead type, read_road_type(context, element));
  road.road_type = type.type;
  road.speed_limit = type.speed_limit;
  road.junction = read_junction_membership(context, element, id, undescribed);
  KORVANE_TRY_ASSIGN(road.link, read_road_links(context, element, id));
  KORVANE_TRY_ASSIGN(road.pavement, read_pavement(context, element, id));
  return read;
}

}  // namespace

support::Result<std::vector<RoadRead>, OpenDriveReadError> read_plan_views(ReadContext& context) {
  const std::vector<const XmlElement*> elements = children_named(context.document, "road");
  std::vector<RoadRead> roads;
  roads.reserve(elements.size());
  UndescribedJunctions undescribed;
  for (const XmlElement* element : elements) {
    if (context.stop_asked()) return support::fail(OpenDriveReadError::stopped());
    const FilePlace place = element_place(*element, "road");
    const ReadWarnings::Scope at(context.warnings, place);
    auto road = read_plan_view(context, *element, undescribed);
    if (!road) return support::fail(std::move(road).error().at(place));
    roads.push_back(std::move(road).value());
  }
  return roads;
}

}  // namespace korvane::opendrive
