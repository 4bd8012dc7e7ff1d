/*
 * One atomic counter, moved only upwards by compare-and-exchange loops, so concurrent takes and
 * raises cannot undo each other.
 */
#include "lanelet2/primitive_id.hpp"

#include <atomic>
#include <limits>

namespace korvane::lanelet2 {

namespace {

std::atomic<PrimitiveId> counter{kFirstPrimitiveId};

constexpr PrimitiveId kExhausted = std::numeric_limits<PrimitiveId>::max();

}  // namespace

std::optional<PrimitiveId> take_primitive_id() {
  PrimitiveId value = counter.load();
  do {
    // A failed exchange reloads value, so exhaustion is checked again before each new try.
    if (value == kExhausted) return std::nullopt;
  } while (!counter.compare_exchange_weak(value, value + 1));
  return value;
}

void raise_primitive_id_counter(PrimitiveId id) {
  const PrimitiveId wanted = primitive_id_successor(id);
  PrimitiveId value = counter.load();
  while (value < wanted && !counter.compare_exchange_weak(value, wanted)) {
  }
}

PrimitiveId peek_primitive_id_counter() { return counter.load(); }

}  // namespace korvane::lanelet2
