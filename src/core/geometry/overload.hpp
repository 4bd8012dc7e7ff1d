// One visitor out of several lambdas, for std::visit over curve kinds.
#pragma once

namespace korvane::core {

template <class... F>
struct Overload : F... {
  using F::operator()...;
};

}  // namespace korvane::core
