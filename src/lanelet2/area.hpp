// A Lanelet2 area: a shared record of an outer boundary, inner boundaries and regulatory
// elements. Each boundary is kept twice: as a list of line strings (what LaneletMap::add
// inserts) and as a bound chain (what the OSM document writes).
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "lanelet2/attribute_map.hpp"
#include "lanelet2/line_string.hpp"
#include "lanelet2/locked_cell.hpp"
#include "lanelet2/primitive_id.hpp"
#include "lanelet2/regulatory_element.hpp"

namespace korvane::lanelet2 {

// One boundary as a single piece: a shared, fixed list of line strings, taken from the last
// to the first when inverted.
struct BoundChain {
  std::shared_ptr<const std::vector<LineString>> line_strings;
  bool inverted = false;

  // The line strings in the chain's order.
  std::vector<LineString> in_order() const;
};

struct AreaRecord {
  std::atomic<PrimitiveId> id{0};
  LockedCell<AttributeMap> attributes;
  LockedCell<std::vector<LineString>> outer_bound;
  LockedCell<std::vector<std::vector<LineString>>> inner_bounds;
  LockedCell<std::vector<RegulatoryElement>> regulatory_elements;
  LockedCell<BoundChain> outer_bound_chain;
  LockedCell<std::vector<BoundChain>> inner_bound_chains;
};

class Area {
 public:
  // The chains are built from the boundaries as given, none inverted.
  static Area create(PrimitiveId id, std::vector<LineString> outer_bound,
                     std::vector<std::vector<LineString>> inner_bounds, AttributeMap attributes);

  PrimitiveId id() const { return record_->id.load(std::memory_order_relaxed); }
  AreaRef ref() const { return AreaRef{record_}; }

  std::vector<LineString> outer_bound() const { return record_->outer_bound.read(); }
  std::vector<std::vector<LineString>> inner_bounds() const {
    return record_->inner_bounds.read();
  }
  BoundChain outer_bound_chain() const { return record_->outer_bound_chain.read(); }
  std::vector<BoundChain> inner_bound_chains() const {
    return record_->inner_bound_chains.read();
  }

  void add_regulatory_element(RegulatoryElement element) const;
  std::vector<RegulatoryElement> regulatory_elements() const {
    return record_->regulatory_elements.read();
  }

  AttributeMap attributes() const { return record_->attributes.read(); }
  void set_attributes(AttributeMap attributes) const {
    record_->attributes.exchange(std::move(attributes));
  }

  bool same_record(const Area& other) const { return record_ == other.record_; }
  AreaRecord& record() const { return *record_; }

 private:
  friend struct AreaRef;
  explicit Area(std::shared_ptr<AreaRecord> record) : record_(std::move(record)) {}

  std::shared_ptr<AreaRecord> record_;
};

}  // namespace korvane::lanelet2
