/*
 * Turns the chain of registered groups into one list in the caller's order. Each method goes into
 * the slot at its name's index, so the order in which the groups were linked does not affect the
 * result.
 */
#include "module/bind/method_list.hpp"

#include <algorithm>
#include <string>

#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::module::bind {

std::vector<const Method*> MethodList::in_order(std::span<const std::string_view> names) const {
  std::vector<const Method*> slots(names.size(), nullptr);
  for (const MethodGroupLink* group = first_; group != nullptr; group = group->next()) {
    for (const Method* method : group->methods()) {
      const std::string_view name = method->def.ml_name;
      const auto at = std::find(names.begin(), names.end(), name);
      if (at == names.end()) {
        support::raise_internal_fault(
            support::format("the method {} is registered but missing from its class's order",
                            name)
                .c_str(),
            __FILE__, __LINE__);
      }
      const Method*& slot = slots[static_cast<std::size_t>(at - names.begin())];
      if (slot != nullptr) {
        support::raise_internal_fault(
            support::format("the method {} is registered twice", name).c_str(), __FILE__,
            __LINE__);
      }
      slot = method;
    }
  }
  // Names without a method left null slots; erasing them keeps the others in order, so names a, b,
  // c with c and a registered give a, c.
  std::erase(slots, nullptr);
  return slots;
}

}  // namespace korvane::module::bind
