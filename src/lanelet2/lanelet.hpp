// A Lanelet2 lanelet: a shared record of two bounds, regulatory elements and a centre line
// computed on first request, held through handles that may run the lanelet the other way.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "lanelet2/attribute_map.hpp"
#include "lanelet2/line_string.hpp"
#include "lanelet2/locked_cell.hpp"
#include "lanelet2/primitive_id.hpp"
#include "lanelet2/regulatory_element.hpp"

namespace korvane::lanelet2 {

struct LaneletRecord {
  std::atomic<PrimitiveId> id{0};
  LockedCell<AttributeMap> attributes;
  LockedCell<LineString> left_bound;
  LockedCell<LineString> right_bound;
  LockedCell<std::vector<RegulatoryElement>> regulatory_elements;
  LockedCell<std::optional<LineString>> centerline;  // empty until computed or set

  LaneletRecord(LineString left, LineString right)
      : left_bound(std::move(left)), right_bound(std::move(right)) {}
};

class Lanelet {
 public:
  static Lanelet create(PrimitiveId id, LineString left_bound, LineString right_bound,
                        AttributeMap attributes);

  PrimitiveId id() const { return record_->id.load(std::memory_order_relaxed); }
  bool inverted() const { return inverted_; }
  // The same record running the other way.
  Lanelet invert() const { return Lanelet(record_, !inverted_); }
  LaneletRef ref() const { return LaneletRef{record_, inverted_}; }

  // Through an inverted handle: the stored right bound, flipped (and the other way round).
  LineString left_bound() const;
  LineString right_bound() const;

  // The centre line, computed from the stored bounds on first request and kept; flipped
  // through an inverted handle. Never added to a map.
  LineString centerline() const;
  // Replaces the centre line; reading it back through this handle gives `centerline`.
  void set_centerline(LineString centerline) const;
  // The stored centre line, if one was computed or set; nothing is computed.
  std::optional<LineString> cached_centerline() const { return record_->centerline.read(); }

  // Appended in order, without a duplicate check.
  void add_regulatory_element(RegulatoryElement element) const;
  std::vector<RegulatoryElement> regulatory_elements() const {
    return record_->regulatory_elements.read();
  }

  AttributeMap attributes() const { return record_->attributes.read(); }
  void set_attributes(AttributeMap attributes) const {
    record_->attributes.exchange(std::move(attributes));
  }

  bool same_record(const Lanelet& other) const { return record_ == other.record_; }
  LaneletRecord& record() const { return *record_; }

 private:
  friend struct LaneletRef;
  Lanelet(std::shared_ptr<LaneletRecord> record, bool inverted)
      : record_(std::move(record)), inverted_(inverted) {}

  std::shared_ptr<LaneletRecord> record_;
  bool inverted_ = false;
};

}  // namespace korvane::lanelet2
