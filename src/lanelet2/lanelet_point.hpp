// A Lanelet2 point: a shared record with its own id, coordinates and attributes.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "lanelet2/attribute_map.hpp"
#include "lanelet2/locked_cell.hpp"
#include "lanelet2/primitive_id.hpp"

namespace korvane::lanelet2 {

// Metres in a local planar frame, z up.
struct Coordinates {
  double x = 0;
  double y = 0;
  double z = 0;
};

struct PointRecord {
  // Set at creation; changed once at most, from 0 to a fresh id, by LaneletMap::add.
  std::atomic<PrimitiveId> id{0};
  LockedCell<Coordinates> coordinates;
  LockedCell<AttributeMap> attributes;

  PointRecord() = default;
  // Made whole, before any other thread can see it: no lock taken.
  PointRecord(PrimitiveId id, Coordinates coordinates, AttributeMap attributes)
      : id(id), coordinates(coordinates), attributes(std::move(attributes)) {}
};

class LaneletPoint {
 public:
  static LaneletPoint create(PrimitiveId id, AttributeMap attributes, double x, double y,
                             double z);

  PrimitiveId id() const { return record_->id.load(std::memory_order_relaxed); }
  Coordinates coordinates() const { return record_->coordinates.read(); }
  AttributeMap attributes() const { return record_->attributes.read(); }

  // The same record, whatever the handle.
  bool same_record(const LaneletPoint& other) const { return record_ == other.record_; }
  PointRecord& record() const { return *record_; }

 private:
  explicit LaneletPoint(std::shared_ptr<PointRecord> record) : record_(std::move(record)) {}

  std::shared_ptr<PointRecord> record_;
};

}  // namespace korvane::lanelet2
