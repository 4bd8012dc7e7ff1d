// Lanelet2 regulatory elements: a shared record of attributes and role-keyed parameters,
// held through handles that carry a 16-bit kind the map layer never interprets.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lanelet2/attribute_map.hpp"
#include "lanelet2/lanelet_point.hpp"
#include "lanelet2/line_string.hpp"
#include "lanelet2/locked_cell.hpp"
#include "lanelet2/primitive_id.hpp"

namespace korvane::lanelet2 {

class Lanelet;
class Area;
struct LaneletRecord;
struct AreaRecord;

// A reference to a lanelet that does not keep it alive.
struct LaneletRef {
  std::weak_ptr<LaneletRecord> record;
  bool inverted = false;

  // The lanelet while something else still holds it.
  std::optional<Lanelet> lock() const;
};

// A reference to an area that does not keep it alive.
struct AreaRef {
  std::weak_ptr<AreaRecord> record;

  std::optional<Area> lock() const;
};

// Tags 0 to 4: point, line string, polygon, lanelet, area.
using ElementParameter = std::variant<LaneletPoint, LineString, Polygon, LaneletRef, AreaRef>;

// Role text (byte order) to the parameters under that role, in order.
using ParameterMap = std::map<std::string, std::vector<ElementParameter>, std::less<>>;

struct RegulatoryElementRecord {
  std::atomic<PrimitiveId> id{0};
  LockedCell<AttributeMap> attributes;
  LockedCell<ParameterMap> parameters;
};

class RegulatoryElement {
 public:
  static RegulatoryElement create(std::uint16_t kind, PrimitiveId id, AttributeMap attributes,
                                  ParameterMap parameters);

  PrimitiveId id() const { return record_->id.load(std::memory_order_relaxed); }
  std::uint16_t kind() const { return kind_; }
  // The same record under another kind.
  RegulatoryElement with_kind(std::uint16_t kind) const { return RegulatoryElement(record_, kind); }

  // A copy of the parameters; empty when there are none.
  ParameterMap parameters() const { return record_->parameters.read(); }

  AttributeMap attributes() const { return record_->attributes.read(); }
  void set_attributes(AttributeMap attributes) const {
    record_->attributes.exchange(std::move(attributes));
  }

  bool same_record(const RegulatoryElement& other) const { return record_ == other.record_; }
  RegulatoryElementRecord& record() const { return *record_; }

 private:
  RegulatoryElement(std::shared_ptr<RegulatoryElementRecord> record, std::uint16_t kind)
      : record_(std::move(record)), kind_(kind) {}

  std::shared_ptr<RegulatoryElementRecord> record_;
  std::uint16_t kind_ = 0;
};

}  // namespace korvane::lanelet2
