// The member a record reader's field fills: the record comes as void* (a field table holds
// one reader type for every record), and member_of<&Record::field>(record) is its field.
#pragma once

namespace korvane::support {

template <class M>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*> {
  using Class = C;
};

template <auto Member>
auto& member_of(void* record) {
  using Class = typename MemberPointer<decltype(Member)>::Class;
  return static_cast<Class*>(record)->*Member;
}

}  // namespace korvane::support
