/*
 * Groups the pieces by tag once, then walks the crossings in list order and stops at the first
 * flagged one.
 */
#include "corridors/plan/flagged_crossing.hpp"

#include <array>

#include "support/fault.hpp"

namespace korvane::environment {

std::optional<std::size_t> any_flagged_in_table(std::span<const TableCrossing> crossings,
                                                std::span<const PieceGroup> groups) {
  // The groups of each tag, in list order.
  std::array<std::vector<const PieceGroup*>, 256> by_tag;
  // A tag is eight bits wide, so it always fits the 256 slots. The slots point into the caller's
  // groups, without copying their pieces.
  for (const PieceGroup& group : groups) by_tag[group.tag].push_back(&group);

  for (std::size_t k = 0; k < crossings.size(); ++k) {
    const TableCrossing& crossing = crossings[k];
    // A crossing whose tag has no group is passed over.
    for (const PieceGroup* group : by_tag[crossing.group]) {
      KORVANE_ASSERT(crossing.piece < group->pieces.size(),
                     "a crossing names a piece of every group of its tag");
      if (group->pieces[crossing.piece].flagged) return k;
    }
  }
  return std::nullopt;
}

}  // namespace korvane::environment
