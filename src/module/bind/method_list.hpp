// The methods of a class (or the functions of the module) gathered from the files that
// define them: each file registers its group when the extension is loaded, and the class
// takes the groups' methods in the order of its one list of names.
//
//   // map_land.cpp, after its methods (file-local):
//   const bind::MethodGroup registered(map_methods, {&map_generate_land});
//
//   // map_class.cpp:
//   constinit bind::MethodList map_methods;
//   constexpr std::string_view kMapMethodOrder[] = {"add_road", ..., "lane_centerline"};
//   def.methods = map_methods.in_order(kMapMethodOrder);
//
// A list is constant-initialised, so the groups may register in any order of static
// initialisation; nothing is allocated until the class is made. The files must be linked
// into the extension as objects (as CMakeLists.txt does), not through a static library
// that could leave an unreferenced one out.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "module/bind/class.hpp"

namespace korvane::module::bind {

class MethodGroupLink;

class MethodList {
 public:
  constexpr MethodList() = default;
  MethodList(const MethodList&) = delete;
  MethodList& operator=(const MethodList&) = delete;

  // Every registered method in the order `names` gives (names of methods still to come are
  // passed over). A registered method that `names` lacks, or two of one name, is an internal
  // fault: the class is not made.
  std::vector<const Method*> in_order(std::span<const std::string_view> names) const;

 private:
  friend class MethodGroupLink;
  const MethodGroupLink* first_ = nullptr;
};

class MethodGroupLink {
 public:
  MethodGroupLink(const MethodGroupLink&) = delete;
  MethodGroupLink& operator=(const MethodGroupLink&) = delete;

  std::span<const Method* const> methods() const { return methods_; }
  const MethodGroupLink* next() const { return next_; }

 protected:
  MethodGroupLink(MethodList& list, std::span<const Method* const> methods)
      : methods_(methods), next_(list.first_) {
    list.first_ = this;
  }
  ~MethodGroupLink() = default;

 private:
  std::span<const Method* const> methods_;
  const MethodGroupLink* next_;
};

// One file's methods; declared once per file, at namespace scope.
template <std::size_t N>
class MethodGroup : public MethodGroupLink {
 public:
  MethodGroup(MethodList& list, const Method* const (&methods)[N])
      : MethodGroupLink(list, methods_), methods_(copy(methods)) {}

 private:
  static std::array<const Method*, N> copy(const Method* const (&methods)[N]) {
    std::array<const Method*, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = methods[i];
    return out;
  }

  std::array<const Method*, N> methods_;
};

}  // namespace korvane::module::bind
