// Lanelet2 line strings and polygons: one kind of shared record (an id, attributes and a
// list of points), held through handles that may see the points in reverse.
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "lanelet2/attribute_map.hpp"
#include "lanelet2/lanelet_point.hpp"
#include "lanelet2/locked_cell.hpp"
#include "lanelet2/primitive_id.hpp"

namespace korvane::lanelet2 {

struct LineStringRecord {
  std::atomic<PrimitiveId> id{0};
  LockedCell<AttributeMap> attributes;
  LockedCell<std::vector<LaneletPoint>> points;
};

// A handle to a point-list record; Tag keeps line strings and polygons apart.
template <class Tag>
class PointPath {
 public:
  static PointPath create(PrimitiveId id, std::vector<LaneletPoint> points,
                          AttributeMap attributes) {
    auto record = std::make_shared<LineStringRecord>();
    record->id.store(id, std::memory_order_relaxed);
    record->points.exchange(std::move(points));
    record->attributes.exchange(std::move(attributes));
    return PointPath(std::move(record), false);
  }

  PrimitiveId id() const { return record_->id.load(std::memory_order_relaxed); }
  bool inverted() const { return inverted_; }
  // The same record seen the other way.
  PointPath invert() const { return PointPath(record_, !inverted_); }

  // The points in stored order, reversed through an inverted handle.
  std::vector<LaneletPoint> points() const {
    std::vector<LaneletPoint> out = record_->points.read();
    if (inverted_) std::reverse(out.begin(), out.end());
    return out;
  }
  // The points in stored order, whatever the handle.
  std::vector<LaneletPoint> stored_points() const { return record_->points.read(); }

  AttributeMap attributes() const { return record_->attributes.read(); }
  // Replaces every attribute; the earlier map is released after the lock.
  void set_attributes(AttributeMap attributes) const {
    record_->attributes.exchange(std::move(attributes));
  }

  bool same_record(const PointPath& other) const { return record_ == other.record_; }
  LineStringRecord& record() const { return *record_; }

 private:
  PointPath(std::shared_ptr<LineStringRecord> record, bool inverted)
      : record_(std::move(record)), inverted_(inverted) {}

  std::shared_ptr<LineStringRecord> record_;
  bool inverted_ = false;
};

struct LineStringTag;
struct PolygonTag;
using LineString = PointPath<LineStringTag>;
// A closed ring; its points are stored without repeating the first.
using Polygon = PointPath<PolygonTag>;

}  // namespace korvane::lanelet2
