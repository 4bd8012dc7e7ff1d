/*
 * Fills a new record and wraps it in its first handle; the relaxed store suffices because no other
 * thread can reach the record yet.
 */
#include "lanelet2/regulatory_element.hpp"

namespace korvane::lanelet2 {

RegulatoryElement RegulatoryElement::create(std::uint16_t kind, PrimitiveId id,
                                            AttributeMap attributes, ParameterMap parameters) {
  auto record = std::make_shared<RegulatoryElementRecord>();
  record->id.store(id, std::memory_order_relaxed);
  record->attributes.exchange(std::move(attributes));
  record->parameters.exchange(std::move(parameters));
  return RegulatoryElement(std::move(record), kind);
}

}  // namespace korvane::lanelet2
