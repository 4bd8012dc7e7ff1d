#include "buildings/split_layout.hpp"

#include <cmath>

#include "support/format.hpp"

namespace korvane::buildings {

namespace {

using Kind = SplitEntry::Size;

// What the entry takes when whole repeats are counted.
double nominal_length(const SplitSize& s, double extent) {
  return s.kind == Kind::Relative ? s.value * extent : s.value;
}

}  // namespace

support::Result<std::vector<Slice>, GrammarError> layout_split(double extent,
                                                               std::span<const SplitSize> sizes,
                                                               bool has_group,
                                                               std::uint32_t group_begin,
                                                               std::uint32_t group_end) {
  for (const SplitSize& s : sizes) {
    if (s.kind == Kind::Floating) {
      if (!(s.value > 0)) return support::fail(GrammarError::floating_size(s.value));
    } else if (!(s.value > 0) || !std::isfinite(s.value)) {
      return support::fail(GrammarError::non_finite());
    }
  }
  const std::uint32_t group_size = has_group ? group_end - group_begin : 0;
  const double others = static_cast<double>(sizes.size() - group_size);
  double repeats = 0;
  if (group_size > 0) {
    double group_length = 0;
    double other_length = 0;
    for (std::uint32_t i = 0; i < sizes.size(); ++i) {
      const bool in_group = i >= group_begin && i < group_end;
      (in_group ? group_length : other_length) += nominal_length(sizes[i], extent);
    }
    const double room = std::max(extent - other_length, 0.0);
    repeats = group_length > 0 ? std::floor(room / group_length) : 0;
  }
  const double count = others + repeats * group_size;
  if (count > kMaxSplitSlices) {
    return support::fail(GrammarError::capacity(support::format(
        "a split of {} slices exceeds {}", count, kMaxSplitSlices)));
  }
  std::vector<std::uint32_t> order;
  order.reserve(static_cast<std::size_t>(count));
  for (std::uint32_t i = 0; i < sizes.size(); ++i) {
    if (has_group && i == group_begin) {
      for (double r = 0; r < repeats; ++r) {
        for (std::uint32_t g = group_begin; g < group_end; ++g) order.push_back(g);
      }
      i = group_end - 1;
      continue;
    }
    order.push_back(i);
  }
  if (order.empty()) return support::fail(GrammarError::empty_split());
  double fixed = 0;
  double weights = 0;
  for (std::uint32_t i : order) {
    const SplitSize& s = sizes[i];
    if (s.kind == Kind::Floating) {
      weights += s.value;
    } else {
      fixed += nominal_length(s, extent);
    }
  }
  if (fixed > extent + 1e-9) return support::fail(GrammarError::absolute_sizes(extent));
  const double leftover = std::max(extent - fixed, 0.0);
  std::vector<Slice> slices;
  slices.reserve(order.size());
  double offset = 0;
  for (std::uint32_t i : order) {
    const SplitSize& s = sizes[i];
    const double size =
        s.kind == Kind::Floating ? s.value / weights * leftover : nominal_length(s, extent);
    slices.push_back(Slice{i, offset, size});
    offset += size;
  }
  return slices;
}

}  // namespace korvane::buildings
