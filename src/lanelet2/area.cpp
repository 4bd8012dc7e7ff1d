/*
 * Creates area records and turns weak references back into handles. Area::create fills a fresh
 * record completely before wrapping it in a handle; later changes go through the record's locked
 * cells.
 */
#include "lanelet2/area.hpp"

#include <algorithm>

namespace korvane::lanelet2 {

std::optional<Area> AreaRef::lock() const {
  std::shared_ptr<AreaRecord> held = record.lock();
  if (!held) return std::nullopt;
  return Area(std::move(held));
}

std::vector<LineString> BoundChain::in_order() const {
  // A chain without a list counts as empty.
  if (!line_strings) return {};
  std::vector<LineString> out = *line_strings;
  if (inverted) std::reverse(out.begin(), out.end());
  return out;
}

Area Area::create(PrimitiveId id, std::vector<LineString> outer_bound,
                  std::vector<std::vector<LineString>> inner_bounds, AttributeMap attributes) {
  auto record = std::make_shared<AreaRecord>();
  record->id.store(id, std::memory_order_relaxed);
  record->attributes.exchange(std::move(attributes));
  // Copies the list, so this must come before outer_bound is moved into its own cell below; the
  // other way round the chain could end up empty. The inner bounds keep the same order.
  record->outer_bound_chain.exchange(
      BoundChain{std::make_shared<const std::vector<LineString>>(outer_bound), false});
  std::vector<BoundChain> chains;
  chains.reserve(inner_bounds.size());
  for (const auto& inner : inner_bounds) {
    chains.push_back(BoundChain{std::make_shared<const std::vector<LineString>>(inner), false});
  }
  record->inner_bound_chains.exchange(std::move(chains));
  record->outer_bound.exchange(std::move(outer_bound));
  record->inner_bounds.exchange(std::move(inner_bounds));
  return Area(std::move(record));
}

void Area::add_regulatory_element(RegulatoryElement element) const {
  record_->regulatory_elements.with_write(
      [&](std::vector<RegulatoryElement>& list) { list.push_back(std::move(element)); });
}

}  // namespace korvane::lanelet2
