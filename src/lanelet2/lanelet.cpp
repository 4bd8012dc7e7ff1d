/*
 * Applies a handle's direction to the one record that its handles share. The record keeps the
 * bounds and the centre line in the stored direction; an inverted handle swaps and flips bounds on
 * the way out, and flips a centre line both when reading and when setting it.
 */
#include "lanelet2/lanelet.hpp"

#include <utility>

#include "lanelet2/centerline.hpp"

namespace korvane::lanelet2 {

std::optional<Lanelet> LaneletRef::lock() const {
  std::shared_ptr<LaneletRecord> held = record.lock();
  if (!held) return std::nullopt;
  return Lanelet(std::move(held), inverted);
}

Lanelet Lanelet::create(PrimitiveId id, LineString left_bound, LineString right_bound,
                        AttributeMap attributes) {
  auto record = std::make_shared<LaneletRecord>(std::move(left_bound), std::move(right_bound));
  record->id.store(id, std::memory_order_relaxed);
  record->attributes.exchange(std::move(attributes));
  return Lanelet(std::move(record), false);
}

LineString Lanelet::left_bound() const {
  if (inverted_) return record_->right_bound.read().invert();
  return record_->left_bound.read();
}

LineString Lanelet::right_bound() const {
  if (inverted_) return record_->left_bound.read().invert();
  return record_->right_bound.read();
}

LineString Lanelet::centerline() const {
  std::optional<LineString> held = record_->centerline.read();
  // The centre line's lock is not held during the computation, so two threads may both do the
  // work. The second check, under the write lock, keeps whichever line was stored first, computed
  // or set, and returns that one. A stored line is not computed again here, even if the bounds
  // change.
  if (!held) {
    // Both bounds in one go: the right bound's lock is taken while the left one's is held.
    auto [left, right] = record_->left_bound.with_read([&](const LineString& l) {
      return std::pair<LineString, LineString>(l, record_->right_bound.read());
    });
    LineString computed = compute_centerline(left, right);
    held = record_->centerline.with_write([&](std::optional<LineString>& stored) {
      if (!stored) stored = std::move(computed);
      return *stored;
    });
  }
  return inverted_ ? held->invert() : *held;
}

void Lanelet::set_centerline(LineString centerline) const {
  if (inverted_) centerline = centerline.invert();
  record_->centerline.exchange(std::move(centerline));
}

void Lanelet::add_regulatory_element(RegulatoryElement element) const {
  record_->regulatory_elements.with_write(
      [&](std::vector<RegulatoryElement>& list) { list.push_back(std::move(element)); });
}

}  // namespace korvane::lanelet2
