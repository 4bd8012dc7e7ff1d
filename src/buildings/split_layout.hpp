// Where the slices of a split fall along its axis.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "buildings/grammar_error.hpp"
#include "buildings/statement.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

inline constexpr std::uint32_t kMaxSplitSlices = 4096;

struct SplitSize {
  SplitEntry::Size kind = SplitEntry::Size::Absolute;
  double value = 0;  // metres, a fraction of the extent, or a weight
};

struct Slice {
  std::uint32_t entry = 0;  // which entry of the split made it
  double offset = 0;
  double size = 0;
};

// Lays out the entries (sizes evaluated, in entry order) over `extent`. Entries
// [group_begin, group_end) repeat as many whole times as fit in what the others leave,
// floating weights counting as metres there. Absolute and relative sizes are taken as they
// are; floating slices share what is left by weight; without floating entries the
// leftover stays empty.
support::Result<std::vector<Slice>, GrammarError> layout_split(double extent,
                                                               std::span<const SplitSize> sizes,
                                                               bool has_group,
                                                               std::uint32_t group_begin,
                                                               std::uint32_t group_end);

}  // namespace korvane::buildings
