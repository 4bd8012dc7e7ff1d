// What a mesh is, and the two words of its kind that stand in the middle of its name
// (Town_Road_Marking_3: class word "Road", part word "Marking").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane::core {

// Water, structure and barrier meshes are Ground meshes, like the terrain.
enum class MeshKind : std::uint8_t {
  Road = 0,
  Marking = 1,
  Sidewalk = 2,
  Curb = 3,
  Gutter = 4,
  Ground = 5,
  Building = 6,
  TrafficLight = 7,
  TrafficSign = 8,
};

inline constexpr std::size_t kMeshKindCount = 9;

struct MeshKindWords {
  std::string_view class_word;
  std::string_view part_word;
};

// By the kind's value.
inline constexpr std::array<MeshKindWords, kMeshKindCount> kMeshKindWords{{
    {"Road", "Road"},
    {"Road", "Marking"},
    {"Road", "Sidewalk"},
    {"Road", "Curb"},
    {"Road", "Gutter"},
    {"Terrain", "Ground"},
    {"Building", "Part"},
    {"TrafficLight", "Post"},
    {"TrafficSign", "Post"},
}};

constexpr std::string_view mesh_class_word(MeshKind kind) {
  return kMeshKindWords[static_cast<std::size_t>(kind)].class_word;
}
constexpr std::string_view mesh_part_word(MeshKind kind) {
  return kMeshKindWords[static_cast<std::size_t>(kind)].part_word;
}

}  // namespace korvane::core
