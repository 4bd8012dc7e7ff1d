// Hand-built maps for the OpenDRIVE export's tests, and lookups in the exported tree.
//
//   core::Map map;
//   core::Road& a = add_road(map, "a", line({0, 0, 0}, {100, 0, 0}));
//   add_lane(map, a, core::Side::Right, 1);           // lane/a/0: right, ordinal 1
//   OpenDriveDocument document = export_document(map);
//   const OdrElement* road = nth(document.root, "road", 0);
//
// A reference into an arena lasts until the next element is added to that arena.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/map/map.hpp"
#include "fixtures/export_maps.hpp"
#include "export/export_output.hpp"
#include "opendrive/document_writer.hpp"
#include "opendrive/plan_view.hpp"
#include "opendrive/record_out.hpp"
#include "opendrive/write_opendrive.hpp"

namespace korvane::opendrive::testing {

using core::fixtures::add_object;
using core::fixtures::add_road;
using core::fixtures::link_lines;

inline core::Curve line(core::Point3 a, core::Point3 b) { return core::Curve{core::Line3{a, b}}; }

// A 3.5 m lane over the whole road in section 0, named lane/{road}/{index}.
inline core::Lane& add_lane(core::Map& map, core::Road& road, core::Side side,
                            std::uint64_t ordinal,
                            core::Direction direction = core::Direction::Forward) {
  core::Lane lane;
  lane.index = road.lanes.size();
  lane.id = core::LaneId(std::string("lane/") + std::string(road.id.text().substr(5)) + "/" +
                         std::to_string(lane.index));
  lane.road = road.id;
  lane.side = side;
  lane.ordinal = ordinal;
  lane.direction = direction;
  lane.width = core::WidthProfile::constant(3.5);
  lane.station_range = {0, core::Curve::length(road.reference_line)};
  road.lanes.push_back(lane.id);
  road.sections.front().lanes.push_back(lane.id);
  EXPECT_FALSE(map.lanes.insert(lane.id, lane).has_value());
  return *map.lanes.get_mut(lane.id);
}

inline core::LaneConnection& add_connection(core::Map& map, const core::LaneId& from,
                                            core::End from_end, const core::LaneId& to,
                                            core::End to_end,
                                            std::optional<core::JunctionId> junction = {}) {
  const core::ConnectionId id("connection/" + std::to_string(map.connections.size()));
  EXPECT_FALSE(map.connections
                   .insert(id, core::LaneConnection{id, {from, from_end}, {to, to_end},
                                                    std::move(junction)})
                   .has_value());
  return *map.connections.get_mut(id);
}

// The text the export writes straight from its records is that of the tree: the same bytes,
// or a failure where the tree has a real no form holds.
inline void expect_written_as_tree(const core::Map& map, const OpenDriveOptions& options,
                                   const OdrElement& root) {
  const auto tree_text = write_odr_xml(root);
  auto output = write_opendrive(map, options, "");
  ASSERT_TRUE(output.ok());
  const auto text = exports::content_text(output->files.front(), *output, false);
  if (!tree_text.ok()) {
    EXPECT_FALSE(text.ok());
    return;
  }
  ASSERT_TRUE(text.ok()) << text.error().message();
  EXPECT_EQ(*text, *tree_text);
}

// The document tree, its text checked against the export's; an empty one, the test failed,
// where the export fails.
inline OpenDriveDocument export_document(const core::Map& map,
                                         const OpenDriveOptions& options = {}) {
  auto document = build_opendrive_document(map, options);
  EXPECT_TRUE(document.ok()) << (document.ok() ? "" : document.error().message());
  if (!document.ok()) return {};
  expect_written_as_tree(map, options, document->root);
  return std::move(document).value();
}

// What `write(out)` puts into an OdrTreeOut: the elements it opened at the top.
template <class Write>
std::vector<OdrElement> written_elements(const Write& write) {
  OdrElement holder;
  OdrTreeOut out(holder);
  write(out);
  return std::move(holder.children);
}

// Plan-view records as their `geometry` elements.
inline std::vector<OdrElement> geometry_elements(const std::vector<PlanRecord>& records) {
  return written_elements([&](OdrOut& out) {
    for (const PlanRecord& g : records) write_plan_geometry(out, g);
  });
}

// The n-th child of that name, or null.
inline const OdrElement* nth(const OdrElement& parent, std::string_view name, std::size_t n = 0) {
  for (const OdrElement& child : parent.children) {
    if (child.name == name && n-- == 0) return &child;
  }
  return nullptr;
}

// The element looked up, or, where there is none, a failure of the test at the caller's line
// and an empty element, so that the test goes on to fail its assertions rather than crash.
inline const OdrElement& present(const OdrElement* found,
                                 std::source_location where = std::source_location::current()) {
  static const OdrElement kNone;
  if (found != nullptr) return *found;
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no such element";
  return kNone;
}

inline std::vector<const OdrElement*> all(const OdrElement& parent, std::string_view name) {
  std::vector<const OdrElement*> out;
  for (const OdrElement& child : parent.children) {
    if (child.name == name) out.push_back(&child);
  }
  return out;
}

// The element at a path of child names from `root`, each the first of its name.
inline const OdrElement* at(const OdrElement& root, std::initializer_list<std::string_view> path) {
  const OdrElement* e = &root;
  for (const std::string_view name : path) {
    if (e == nullptr) return nullptr;
    e = nth(*e, name);
  }
  return e;
}

inline double real(const OdrElement& e, std::string_view name) {
  const OdrValue* v = e.find(name);
  EXPECT_TRUE(v != nullptr && std::holds_alternative<double>(*v)) << e.name << "@" << name;
  return v != nullptr && std::holds_alternative<double>(*v) ? std::get<double>(*v) : 0.0;
}

inline std::int64_t integer(const OdrElement& e, std::string_view name) {
  const OdrValue* v = e.find(name);
  EXPECT_TRUE(v != nullptr && std::holds_alternative<std::int64_t>(*v)) << e.name << "@" << name;
  return v != nullptr && std::holds_alternative<std::int64_t>(*v) ? std::get<std::int64_t>(*v)
                                                                   : 0;
}

inline std::string text(const OdrElement& e, std::string_view name) {
  const OdrValue* v = e.find(name);
  EXPECT_TRUE(v != nullptr && std::holds_alternative<std::string>(*v)) << e.name << "@" << name;
  return v != nullptr && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "";
}

}  // namespace korvane::opendrive::testing
