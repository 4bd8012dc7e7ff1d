/*
 * Hands out mesh numbers by a linear search over the few kinds seen.
 */
#include "core/mesh/mesh_numbers.hpp"

namespace korvane::core {

std::uint64_t MeshNumbers::next(MeshKind kind) {
  for (auto& [k, number] : next_numbers) {
    if (k == kind) return number++;
  }
  // The first request returns 0, so the stored next number is already 1.
  next_numbers.emplace_back(kind, 1);
  return 0;
}

}  // namespace korvane::core
