/*
 * Describes a route's YAML fields and turns the document read from them into lane identifiers.
 * Both fields are optional to the reader, so the rule that exactly one is given is kept by
 * named_route, which answers each breach with its own sentence.
 */
#include "core/ids/route_document.hpp"

#include "core/ids/names.hpp"

namespace korvane::core {

namespace {

using support::FieldPresence;
using support::read_yaml_member;
using support::YamlField;

constexpr YamlField kRouteFields[] = {
    {"start", FieldPresence::Optional, &read_yaml_member<&RouteDocument::start>},
    {"lanes", FieldPresence::Optional, &read_yaml_member<&RouteDocument::lanes>},
};

}  // namespace

// The spec is static, so the returned reference stays valid after the call.
const support::YamlRecordSpec& RouteDocument::yaml_spec() {
  static constexpr support::YamlRecordSpec spec{"RouteDocument", kRouteFields};
  return spec;
}

support::Result<NamedRoute, std::string> named_route(const RouteDocument& document) {
  if (document.start && document.lanes) {
    return support::fail(std::string(
        "route has both `start` and `lanes`: either follow successors from one lane or list "
        "them all, not both"));
  }
  if (document.start) return NamedRoute{qualified_lane_id(*document.start)};
  if (!document.lanes) return support::fail(std::string("route has neither `start` nor `lanes`"));
  if (document.lanes->empty()) {
    return support::fail(std::string(
        "route.lanes is empty; leave the whole `route` out to have one found automatically"));
  }
  // A list of one lane stays a list: the variant's alternative tells the caller whether to follow
  // successors.
  return NamedRoute{qualified_lane_ids(*document.lanes)};
}

}  // namespace korvane::core
