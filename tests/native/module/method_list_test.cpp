// Methods registered by groups from several files, taken in the order of a class's list.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "module/bind/method_list.hpp"
#include "support/fault.hpp"

namespace korvane::module::bind {
namespace {

// Only the name is filled in, as ordering goes by name; the rest of the method stays zeroed and is
// not called.
Method named(const char* name) {
  Method method{};
  method.def.ml_name = name;
  return method;
}

std::vector<std::string> names_of(const std::vector<const Method*>& methods) {
  std::vector<std::string> out;
  for (const Method* method : methods) out.emplace_back(method->def.ml_name);
  return out;
}

// These live at namespace scope because the groups and the ordered result hold pointers to them.
const Method kAdd = named("add");
const Method kRemove = named("remove");
const Method kCount = named("count");
const Method kStray = named("stray");

TEST(MethodList, TakesTheGroupsMethodsInTheOrderOfItsList) {
  MethodList list;
  // Constructing a group registers its methods with the list. count is registered before add yet
  // comes out last, so the order is that of kOrder and not of registration.
  const MethodGroup first(list, {&kCount, &kAdd});
  const MethodGroup second(list, {&kRemove});
  // "merge" is still to come: it is passed over.
  constexpr std::string_view kOrder[] = {"add", "merge", "remove", "count"};
  EXPECT_EQ(names_of(list.in_order(kOrder)), (std::vector<std::string>{"add", "remove", "count"}));
  EXPECT_TRUE(MethodList().in_order(kOrder).empty());
}

TEST(MethodList, RefusesAMethodTheListLacksOrOneRegisteredTwice) {
  constexpr std::string_view kOrder[] = {"add", "remove"};
  MethodList stray;
  const MethodGroup with_stray(stray, {&kAdd, &kStray});
  // Registration itself accepts the stray name; the fault comes from in_order, the first point
  // where the methods meet the full list of names.
  EXPECT_THROW((void)stray.in_order(kOrder), support::InternalFault);
  MethodList twice;
  const MethodGroup one(twice, {&kAdd});
  const MethodGroup again(twice, {&kAdd});
  EXPECT_THROW((void)twice.in_order(kOrder), support::InternalFault);
}

}  // namespace
}  // namespace korvane::module::bind
