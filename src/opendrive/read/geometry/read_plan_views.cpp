#include "opendrive/read/geometry/read_plan_views.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/includes.hpp"
#include "opendrive/read/context/lane_layers.hpp"
#include "opendrive/read/context/left_out_roads.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/geometry/elevation.hpp"
#include "opendrive/read/geometry/lateral.hpp"
#include "opendrive/read/geometry/reference_line.hpp"
#include "opendrive/read/geometry/road_records.hpp"
#include "opendrive/read/geometry/section_steps.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// A stated length this close to the plan view's end agrees with it.
constexpr double kLengthSlack = 1e-3;

// A road none of whose plan view has length has nothing to lay its lanes on.
std::optional<RoadRead> leave_out(ReadContext& context, const XmlElement& element,
                                  const std::string& id) {
  leave_out_road(context, core::RoadId::named(id), id, element_place(element, "road"),
                 "nothing of its plan view has length");
  return std::nullopt;
}

// A stated `length` against the plan view's own: from where it starts (past s = 0 on a road
// measured from there) to where it ends.
void note_stated_length(ReadContext& context, const std::string& id, double stated,
                        const PlanEntries& plan) {
  const double start = plan.start();
  const double end = plan.end();
  if (std::fabs(stated - (end - start)) <= kLengthSlack) return;
  const std::string runs =
      start == 0 ? support::format("ends at s={}", end)
                 : support::format("runs {} m, from s={} to s={}", station_shown(end - start),
                                   station_shown(start), station_shown(end));
  context.warnings.push_plain(support::format(
      "road {}: its `length` is {} m, but its plan view {}; the road is read as long as its "
      "plan view",
      id, stated, runs));
}

support::Result<std::optional<RoadRead>, OpenDriveReadError> read_plan_view(
    ReadContext& context, const XmlElement& element, UndescribedJunctions& undescribed) {
  RoadRead read;
  read.element = &element;
  KORVANE_TRY_ASSIGN(read.id, required_text(element, "id"));
  const std::string& id = read.id;
  core::Road& road = read.road;
  road.id = core::RoadId::named(id);
  road.name = attribute_text(element, "name");

  note_other_lane_layers(context.warnings, element, id);
  KORVANE_TRY_ASSIGN(const PlanEntries plan, read_plan_entries(context, element, id));
  if (!plan.stated) {
    // Another file's plan view: what it holds is not read, and the road has none.
    const XmlElement* include = first_include(element.child("planView"));
    if (include == nullptr) include = first_include(&element);
    if (include != nullptr) {
      leave_out_road(context, road.id, id, element_place(element, "road"),
                     "it has no plan-view geometry but " + include_text(*include) +
                         ", which is not read");
      return std::optional<RoadRead>();
    }
  }
  if (plan.pieces.empty() && plan.stated && !plan.left_out) return leave_out(context, element, id);
  // The plan view is the road: its lanes, profiles and export run from where it starts to
  // where it ends, whatever length the road states.
  const double end = plan.end();
  KORVANE_TRY_ASSIGN(const std::optional<double> stated, optional_number(element, "length"));
  if (stated && !plan.pieces.empty()) note_stated_length(context, id, *stated, plan);
  // Profile records a converter rounded to a millimetre off a lane section's start are read
  // from it.
  const SectionStarts sections = section_starts(element);
  KORVANE_TRY_ASSIGN(read.plan.elevation, read_elevation(context, element, id, end, sections));
  KORVANE_TRY_ASSIGN(std::optional<core::Curve> line,
                     read_reference_line(context, id, read.plan.elevation, plan,
                                         read.plan.pieces));
  if (!line) return leave_out(context, element, id);
  road.reference_line = std::move(*line);
  auto lane_offset = read_lane_offset(context, element, id, end, sections);
  if (!lane_offset && lane_offset.error().kind == OpenDriveReadError::Kind::RoadLeftOut) {
    const OpenDriveReadError& why = lane_offset.error();
    leave_out_road(context, road.id, id, why.place, why.text);
    return std::optional<RoadRead>();
  }
  if (!lane_offset) return support::fail(std::move(lane_offset).error());
  road.lane_offset = std::move(lane_offset).value();
  KORVANE_TRY_ASSIGN(road.superelevation, read_superelevation(context, element, id, end, sections));
  KORVANE_TRY_ASSIGN(const RoadTypeRead type, read_road_type(context, element));
  road.road_type = type.type;
  road.speed_limit = type.speed_limit;
  road.junction = read_junction_membership(context, element, id, undescribed);
  KORVANE_TRY_ASSIGN(road.link, read_road_links(context, element, id));
  KORVANE_TRY_ASSIGN(road.pavement, read_pavement(context, element, id));
  return std::optional(std::move(read));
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
    if (*road) roads.push_back(std::move(**road));
  }
  return roads;
}

}  // namespace korvane::opendrive
