#include "module/map_state.hpp"

#include <utility>

#include "support/fault.hpp"

namespace korvane::module {

MapState new_generated_map(core::MapDescription description) {
  MapState state;
  state.origin =
      GeneratedOrigin{std::make_unique<core::MapDescription>(std::move(description))};
  return state;
}

MapState new_read_map(core::Map map, std::vector<std::string> warnings) {
  MapState state;
  state.origin = ReadOrigin{std::move(warnings), std::make_unique<core::Map>(std::move(map))};
  return state;
}

bool is_read(const MapState& state) { return std::holds_alternative<ReadOrigin>(state.origin); }

const core::MapMetadata& map_metadata(const MapState& state) {
  if (const auto* read = std::get_if<ReadOrigin>(&state.origin)) {
    KORVANE_ASSERT(read->map != nullptr, "a read map holds the map it was read into");
    return read->map->metadata;
  }
  const auto& generated = std::get<GeneratedOrigin>(state.origin);
  KORVANE_ASSERT(generated.description != nullptr, "a generated map holds its description");
  return generated.description->metadata;
}

support::Result<core::MapDescription*, bind::PyError> writable_builder(MapState& state) {
  auto* generated = std::get_if<GeneratedOrigin>(&state.origin);
  if (generated == nullptr) {
    return support::fail(bind::PyError::value_error(
        "this map was read from a file and cannot be added to: korvane generates maps and "
        "reads them, it does not edit them"));
  }
  KORVANE_ASSERT(generated->description != nullptr, "a generated map holds its description");
  return generated->description.get();
}

void invalidate(MapState& state) {
  state.built.reset();
  state.fingerprint.reset();
}

}  // namespace korvane::module
