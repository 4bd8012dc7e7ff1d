// Identifiers of Lanelet2 primitives and the process-wide counter that hands out fresh ones.
//
// 0 means "none assigned yet"; negative identifiers are allowed and kept. The counter
// starts at 1000, is shared by every map, and is never lowered. It never hands out the
// largest signed 64-bit value: a primitive may carry that id, so handing it out could
// repeat an id already in a map.
#pragma once

#include <cstdint>
#include <optional>

namespace korvane::lanelet2 {

using PrimitiveId = std::int64_t;

inline constexpr PrimitiveId kFirstPrimitiveId = 1000;

// The counter's value and an increment in one atomic step; none once it is exhausted.
std::optional<PrimitiveId> take_primitive_id();

// Raises the counter to id + 1 (saturating) when that is larger.
void raise_primitive_id_counter(PrimitiveId id);

// The value the next take would hand out (the largest value: exhausted).
PrimitiveId peek_primitive_id_counter();

// id + 1 without overflow.
inline PrimitiveId primitive_id_successor(PrimitiveId id) {
  return id == INT64_MAX ? id : id + 1;
}

}  // namespace korvane::lanelet2
