// The numbers at the end of mesh names, counted per kind: one MeshNumbers is shared by every
// builder of one build, so each kind's numbers run 0, 1, 2, ... in the order the builders
// draw them, whatever the other kinds do. A number once drawn is never given back, even when
// its mesh ends up empty and is dropped.
//
//   MeshNumbers numbers;
//   numbers.next(MeshKind::Marking)  -> 0
//   numbers.next(MeshKind::Curb)     -> 0
//   numbers.next(MeshKind::Marking)  -> 1
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/mesh/mesh_kind.hpp"

namespace korvane::core {

struct MeshNumbers {
  // (kind, its next number), in the order the kinds were first asked for.
  std::vector<std::pair<MeshKind, std::uint64_t>> next_numbers;

  // The kind's current number, which is then counted on.
  std::uint64_t next(MeshKind kind);
};

}  // namespace korvane::core
