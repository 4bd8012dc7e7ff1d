/*
 * Records which Lanelet2 primitives each lane, object and rule of the map became, reading the
 * builder without changing it. Each link holds a target and a relation: Exact for a target that
 * stands for the item, Part for one of several or a share of one, Merged for a target shared
 * between lanes. Lanes need two tables worked out first, one counting how often a line string is
 * used as a bound and one finding where left-out lanes went. It must run after the lanelets,
 * furniture and rules are built, because an item without an entry in the builder's tables gets no
 * link and raises no error.
 */
#include "lanelet2_export/trace_links.hpp"

#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ids/feature_ref.hpp"
#include "support/format.hpp"

namespace korvane::lanelet2_export {

namespace {

using trace::LinkRel;

// Kind and id joined by a colon, so lanelet 42 becomes "lanelet:42".
std::string reference(const char* kind, PrimitiveId id) { return support::format("{}:{}", kind, id); }

// How many lane lanelets each line string bounds, a lanelet bounded by it on both sides
// counting twice.
std::unordered_map<PrimitiveId, int> bound_use(const Lanelet2Builder& builder) {
  std::unordered_map<PrimitiveId, int> uses;
  for (const auto& [lane, first] : builder.lanelets_by_lane) {
    for (const Lanelet& lanelet : builder.lanelets_of(lane)) {
      ++uses[lanelet.left_bound().id()];
      ++uses[lanelet.right_bound().id()];
    }
  }
  return uses;
}

// For each lane left out of the map, the lanes with lanelets it is written into: those the map
// joins at its ends, and beyond any lane left out there, in the order they are found (the
// lanes its own connections name, in map order, then those beyond).
std::unordered_map<core::LaneId, std::vector<core::LaneId>> written_into(
    const Lanelet2Builder& builder) {
  std::unordered_map<core::LaneId, std::vector<core::LaneId>> out;
  const std::unordered_set<core::LaneId>& left = builder.left_out;
  if (left.empty()) return out;
  // Neighbours of left-out lanes only, with direction ignored: a connection between two left-out
  // lanes is entered under both, so the search below can cross it either way.
  std::unordered_map<core::LaneId, std::vector<core::LaneId>> joined;
  for (const core::LaneConnection& connection : builder.map.connections) {
    const core::LaneId& from = connection.from.lane;
    const core::LaneId& to = connection.to.lane;
    if (left.contains(from)) joined[from].push_back(to);
    if (left.contains(to)) joined[to].push_back(from);
  }
  for (const core::Lane& lane : builder.map.lanes) {
    if (!left.contains(lane.id)) continue;
    // The entry is created even if the search finds no lane. lane_links then still treats the lane
    // as left out and writes no link for it.
    std::vector<core::LaneId>& into = out[lane.id];
    // Starting with the lane itself keeps it out of its own result, and the set makes the search
    // end when left-out lanes form a ring.
    std::unordered_set<core::LaneId> seen{lane.id};
    std::vector<core::LaneId> across{lane.id};
    // A breadth-first search whose queue grows while it is read, hence the index: push_back may
    // move the elements. With A, X, Y, B joined in a row and X and Y left out, X finds A, queues
    // Y, and from Y finds B, giving A then B.
    for (std::size_t k = 0; k < across.size(); ++k) {
      const auto next = joined.find(across[k]);
      if (next == joined.end()) continue;
      for (const core::LaneId& other : next->second) {
        if (!seen.insert(other).second) continue;
        // Only left-out lanes are searched further, so the walk stops at the first kept lane on
        // each path. A kept lane without lanelets is neither listed nor crossed.
        if (left.contains(other)) {
          across.push_back(other);
        } else if (!builder.lanelets_of(other).empty()) {
          into.push_back(other);
        }
      }
    }
  }
  return out;
}

void lane_links(const Lanelet2Builder& builder, trace::ExportTrace& trace) {
  const std::unordered_map<PrimitiveId, int> uses = bound_use(builder);
  const std::unordered_map<core::LaneId, std::vector<core::LaneId>> into = written_into(builder);
  // Two uses or more make a bound Merged. That includes a single lanelet with the same line on
  // both sides, since it counts twice.
  const auto bound_rel = [&](PrimitiveId id) {
    const auto found = uses.find(id);
    return found != uses.end() && found->second >= 2 ? LinkRel::Merged : LinkRel::Exact;
  };
  for (const core::Lane& lane : builder.map.lanes) {
    // A lane left out of the map is merged into the lanelets of the lanes it joins.
    if (const auto written = into.find(lane.id); written != into.end()) {
      for (const core::LaneId& other : written->second) {
        for (const Lanelet& lanelet : builder.lanelets_of(other)) {
          trace.link(lane.id, reference("lanelet", lanelet.id()), LinkRel::Merged, "lanelet");
        }
      }
      // A left-out lane gets links to its neighbours' lanelets only, with none for centre lines or
      // bounds.
      continue;
    }
    // A sidewalk cut where crosswalks land on it: each piece is part of the lane.
    const std::span<const Lanelet> lanelets = builder.lanelets_of(lane.id);
    // For a cut lane Part wins over Merged, even on a bound that another lanelet also uses. A lane
    // without lanelets skips the loop and gets no link.
    const bool cut = lanelets.size() > 1;
    for (const Lanelet& lanelet : lanelets) {
      const PrimitiveId left = lanelet.left_bound().id();
      const PrimitiveId right = lanelet.right_bound().id();
      trace.link(lane.id, reference("lanelet", lanelet.id()), cut ? LinkRel::Part : LinkRel::Exact,
                 "lanelet");
      trace.link(lane.id, reference("linestring", lanelet.centerline().id()),
                 cut ? LinkRel::Part : LinkRel::Exact, "centerline");
      trace.link(lane.id, reference("linestring", left), cut ? LinkRel::Part : bound_rel(left),
                 "left_boundary");
      trace.link(lane.id, reference("linestring", right), cut ? LinkRel::Part : bound_rel(right),
                 "right_boundary");
    }
  }
}

void object_links(const Lanelet2Builder& builder, trace::ExportTrace& trace) {
  for (const core::MapObject& object : builder.map.objects) {
    const auto lines = builder.line_strings_by_object.find(object.id);
    if (lines == builder.line_strings_by_object.end()) continue;
    // A band object has two edge lines, each only Part of it; a point or line object has one,
    // which is Exact.
    const LinkRel rel = lines->second.size() == 1 ? LinkRel::Exact : LinkRel::Part;
    for (const LineString& line : lines->second) {
      trace.link(object.id, reference("linestring", line.id()), rel);
    }
    // The crosswalk lanelet stands for the whole object and so is Exact, although the edge lines
    // linked above are Part of it.
    if (const auto crosswalk = builder.crosswalk_lanelets.find(object.id);
        crosswalk != builder.crosswalk_lanelets.end()) {
      trace.link(object.id, reference("lanelet", crosswalk->second), LinkRel::Exact, "crosswalk");
    }
    // Present only for a crosswalk that was joined to a sidewalk. Otherwise its lanelet is bounded
    // by the edge lines already linked above.
    if (const auto bounds = builder.crosswalk_bounds.find(object.id);
        bounds != builder.crosswalk_bounds.end()) {
      for (const LineString& bound : bounds->second) {
        trace.link(object.id, reference("linestring", bound.id()), LinkRel::Part,
                   "crosswalk_boundary");
      }
    }
    // One list covers the walkways at both ends of the crosswalk, and each is linked together with
    // its two bounds.
    if (const auto joins = builder.crosswalk_joins.find(object.id);
        joins != builder.crosswalk_joins.end()) {
      for (const Lanelet& join : joins->second) {
        trace.link(object.id, reference("lanelet", join.id()), LinkRel::Part, "walkway");
        for (const LineString& bound : {join.left_bound(), join.right_bound()}) {
          trace.link(object.id, reference("linestring", bound.id()), LinkRel::Part,
                     "walkway_boundary");
        }
      }
    }
    if (const auto bulbs = builder.bulbs_by_light.find(object.id);
        bulbs != builder.bulbs_by_light.end()) {
      trace.link(object.id, reference("linestring", bulbs->second.id()), LinkRel::Exact,
                 "light_bulbs");
    }
  }
}

void rule_links(const Lanelet2Builder& builder, trace::ExportTrace& trace) {
  for (const auto& [position, elements] : builder.rule_elements) {
    // A traffic-light rule with two stop lines can make two elements, each Part of the rule; a
    // right-of-way rule makes one, which is Exact.
    const LinkRel rel = elements.size() == 1 ? LinkRel::Exact : LinkRel::Part;
    for (PrimitiveId id : elements) {
      trace.link(core::RuleIndex{position}, reference("regulatory_element", id), rel);
    }
  }
  // Part even when the rule tagged a single lanelet, because the limit is just one attribute of a
  // lanelet that already stands for its lane.
  for (const auto& [position, lanelets] : builder.rule_speed_lanelets) {
    for (PrimitiveId id : lanelets) {
      trace.link(core::RuleIndex{position}, reference("lanelet", id), LinkRel::Part,
                 "speed_limit");
    }
  }
}

}  // namespace

void build_trace_links(const Lanelet2Builder& builder, trace::ExportTrace& trace) {
  lane_links(builder, trace);
  object_links(builder, trace);
  rule_links(builder, trace);
}

}  // namespace korvane::lanelet2_export
