// One visitor out of several lambdas, for std::visit over curve kinds.
#pragma once

namespace korvane::core {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14, which the fuzz build
// uses).
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace korvane::core
