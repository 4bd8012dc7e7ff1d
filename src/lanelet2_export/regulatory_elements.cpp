/*
 * Walks the map's rules by index and turns each into Lanelet2 data: traffic-light and right-of-way
 * rules become regulatory elements, while a speed limit becomes an attribute on lanelets that
 * already exist. It reads the lanelets of each lane, the line strings of each object and the bulb
 * line of each light from the builder, so those must be in place before build_regulatory_elements
 * runs. What a rule became is stored in the builder under the rule's position, the key the trace
 * links use later. The first error ends the walk, and what earlier rules added stays in the
 * builder.
 */
#include "lanelet2_export/regulatory_elements.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <variant>

#include "core/map/queries.hpp"
#include "core/map/rule.hpp"
#include "lanelet2_export/lane_lanelets.hpp"
#include "support/try.hpp"

namespace korvane::lanelet2_export {

namespace {

using lanelet2::ElementParameter;
using lanelet2::ParameterMap;

// Keeps the order of the lanes and takes each piece of a cut lane. Lanes without lanelets add
// nothing, so an empty result means the role has no lanelet at all.
std::vector<ElementParameter> lanelet_parameters(const Lanelet2Builder& builder,
                                                 std::span<const core::LaneId> lanes) {
  std::vector<ElementParameter> out;
  for (const core::LaneId& lane : lanes) {
    for (const Lanelet& lanelet : builder.lanelets_of(lane)) out.emplace_back(lanelet.ref());
  }
  return out;
}

void append_line_strings(std::vector<ElementParameter>& out, const std::vector<LineString>& lines) {
  for (const LineString& line : lines) out.emplace_back(line);
}

// One lane in common is enough. An id that finds no object arrives here as null and counts as
// serving none.
bool serves_any(const core::MapObject* object, std::span<const core::LaneId> lanes) {
  if (object == nullptr) return false;
  return std::any_of(lanes.begin(), lanes.end(), [&](const core::LaneId& lane) {
    return std::find(object->lanes.begin(), object->lanes.end(), lane) != object->lanes.end();
  });
}

// The rule's lights that serve one of the group's lanes; all of them when none does.
std::vector<core::ObjectId> group_lights(const Lanelet2Builder& builder,
                                         const core::TrafficLightRule& rule,
                                         std::span<const core::LaneId> lanes) {
  std::vector<core::ObjectId> out;
  for (const core::ObjectId& light : rule.lights) {
    if (serves_any(builder.map.objects.get(light), lanes)) out.push_back(light);
  }
  // With light A serving lane 1 and light B serving lane 2, a group of lane 1 gets A alone, while
  // a group of lane 3 gets both and so still has something to refer to.
  if (out.empty()) out = rule.lights;
  return out;
}

// Makes one element per lane group and records the ids together at the end. If a later group
// fails, the elements of earlier groups are already in the builder but have no entry in
// rule_elements.
support::Result<void, Lanelet2Error> traffic_light_elements(Lanelet2Builder& builder,
                                                            const core::TrafficLightRule& rule,
                                                            std::uint64_t position) {
  std::vector<PrimitiveId> made;
  for (const core::LaneGroup& group :
       core::group_lanes_by_object(builder.map, rule.stop_lines, rule.lanes)) {
    const bool any_lanelet = std::any_of(group.lanes.begin(), group.lanes.end(),
                                         [&](const core::LaneId& lane) {
                                           return !builder.lanelets_of(lane).empty();
                                         });
    // An element for this group would be attached to nothing. Skipping before the lights are
    // looked up also means their line strings are not required here.
    if (!any_lanelet) continue;
    const std::vector<core::ObjectId> lights = group_lights(builder, rule, group.lanes);
    std::vector<ElementParameter> refers;
    std::vector<ElementParameter> bulbs;
    for (const core::ObjectId& light : lights) {
      KORVANE_TRY_ASSIGN(const std::vector<LineString> lines, line_strings_of(builder, light));
      append_line_strings(refers, lines);
    }
    // Reached when the rule lists no lights, since a light without an entry in the line string
    // table has already returned an error above.
    if (refers.empty()) continue;
    // Bulbs are optional, unlike the light's own line strings: a light not in the table is passed
    // over, and the parameter is left out when no light has any.
    for (const core::ObjectId& light : lights) {
      if (const auto found = builder.bulbs_by_light.find(light);
          found != builder.bulbs_by_light.end()) {
        bulbs.emplace_back(found->second);
      }
    }
    ParameterMap parameters;
    parameters.emplace("refers", std::move(refers));
    if (!bulbs.empty()) parameters.emplace("light_bulbs", std::move(bulbs));
    // Lanes grouped without a stop line get no ref_line key. With one, indexing the map creates
    // the key, and a stop line that has no line strings fails the export.
    if (group.object) {
      KORVANE_TRY_ASSIGN(const std::vector<LineString> stop, line_strings_of(builder, *group.object));
      append_line_strings(parameters["ref_line"], stop);
    }
    made.push_back(make_regulatory_element(builder, kTrafficLightElement, "traffic_light",
                                           std::move(parameters), group.lanes));
  }
  // A rule that made nothing gets no entry. The length of the list matters later: one id is traced
  // as Exact, several as Part.
  if (!made.empty()) builder.rule_elements.insert_or_assign(position, std::move(made));
  return {};
}

// A rule whose priority lanes or yielding lanes have no lanelet makes no element: Lanelet2
// refuses a right of way without lanelets in either role.
support::Result<void, Lanelet2Error> right_of_way_element(Lanelet2Builder& builder,
                                                          const core::RightOfWayRule& rule,
                                                          std::uint64_t position) {
  std::vector<ElementParameter> priority = lanelet_parameters(builder, rule.right_of_way);
  std::vector<ElementParameter> yielding = lanelet_parameters(builder, rule.yielding);
  // Leaves before an id is taken or the stop line is looked up, so a skipped rule uses up no id
  // and cannot fail.
  if (priority.empty() || yielding.empty()) return {};
  ParameterMap parameters;
  parameters.emplace("right_of_way", std::move(priority));
  parameters.emplace("yield", std::move(yielding));
  if (rule.stop_line) {
    KORVANE_TRY_ASSIGN(const std::vector<LineString> stop, line_strings_of(builder, *rule.stop_line));
    append_line_strings(parameters["ref_line"], stop);
  }
  // The element is attached to the lanelets of both roles, so it can be found from a yielding
  // lanelet as well as from one with priority.
  std::vector<core::LaneId> lanes = rule.right_of_way;
  lanes.insert(lanes.end(), rule.yielding.begin(), rule.yielding.end());
  const PrimitiveId id = make_regulatory_element(builder, kRightOfWayElement, "right_of_way",
                                                 std::move(parameters), lanes);
  builder.rule_elements.insert_or_assign(position, std::vector<PrimitiveId>{id});
  return {};
}

// Makes no element and takes no id. When two rules cover the same lane, the later one in the list
// sets the final value, yet both record the lanelet as theirs.
void speed_limit_attributes(Lanelet2Builder& builder, const core::SpeedLimitRule& rule,
                            std::uint64_t position) {
  const std::string value = speed_limit_text(rule.limit.value);
  for (const core::LaneId& lane : rule.lanes) {
    for (const Lanelet& lanelet : builder.lanelets_of(lane)) {
      // Works on a copy of the whole attribute map and sets it back, so the lanelet's other
      // attributes are kept and an earlier speed_limit is replaced.
      lanelet2::AttributeMap attributes = lanelet.attributes();
      attributes.insert_or_assign("speed_limit", value);
      lanelet.set_attributes(std::move(attributes));
      // Indexing creates the rule's entry on its first tagged lanelet, so a rule whose lanes have
      // no lanelets leaves none.
      builder.rule_speed_lanelets[position].push_back(lanelet.id());
    }
  }
}

}  // namespace

support::Result<std::vector<LineString>, Lanelet2Error> line_strings_of(
    const Lanelet2Builder& builder, const core::ObjectId& object) {
  // A band object has two line strings here, left edge first; a point or line object has one. The
  // caller gets its own vector.
  const auto found = builder.line_strings_by_object.find(object);
  if (found == builder.line_strings_by_object.end()) {
    return support::fail(Lanelet2Error::missing_primitive(std::string(object.text())));
  }
  return found->second;
}

PrimitiveId make_regulatory_element(Lanelet2Builder& builder, std::uint16_t kind,
                                    std::string_view subtype, lanelet2::ParameterMap parameters,
                                    const std::vector<core::LaneId>& lanes) {
  const PrimitiveId id = builder.take_id();
  const lanelet2::RegulatoryElement element = lanelet2::RegulatoryElement::create(
      kind, id, {{"type", "regulatory_element"}, {"subtype", std::string(subtype)}},
      std::move(parameters));
  // A lane cut into three pieces gets the element on each of the three.
  for (const core::LaneId& lane : lanes) {
    for (const Lanelet& lanelet : builder.lanelets_of(lane)) lanelet.add_regulatory_element(element);
  }
  builder.add(element);
  return id;
}

support::Result<void, Lanelet2Error> build_regulatory_elements(Lanelet2Builder& builder) {
  const std::vector<core::Rule>& rules = builder.map.rules;
  // The index is the rule's identity in both result tables, so the list must not be reordered
  // between this stage and the trace.
  for (std::uint64_t i = 0; i < rules.size(); ++i) {
    // Asked once per rule, so a stop falls between rules and not halfway through one.
    KORVANE_TRY(builder.stop_if_asked());
    if (const auto* light = std::get_if<core::TrafficLightRule>(&rules[i])) {
      KORVANE_TRY(traffic_light_elements(builder, *light, i));
    } else if (const auto* right_of_way = std::get_if<core::RightOfWayRule>(&rules[i])) {
      KORVANE_TRY(right_of_way_element(builder, *right_of_way, i));
    } else {
      // The last branch takes for granted that the rule is a speed limit; a new kind of rule
      // without its own branch would make std::get throw.
      speed_limit_attributes(builder, std::get<core::SpeedLimitRule>(rules[i]), i);
    }
  }
  return {};
}

}  // namespace korvane::lanelet2_export
