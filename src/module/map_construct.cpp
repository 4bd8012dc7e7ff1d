// The Map constructor and repr.
#include <utility>

#include "core/description/map_description.hpp"
#include "core/description/metadata_request.hpp"
#include "core/keywords/keywords.hpp"
#include "module/bind/bind.hpp"
#include "module/errors.hpp"
#include "module/map_state.hpp"
#include "module/number_args.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::module {

namespace {

// Turns the Python arguments of Map(...) into metadata, wraps that in a new map description and
// hands it to new_generated_map, whose MapState becomes the object's state. The repr goes the
// other way: it reads the metadata back out of such a state and prints part of it.
constexpr auto kNew = bind::signature(
    "Map",
    bind::arg<bind::Optional<bind::Str>>("name", bind::none_default),
    bind::arg<bind::Optional<NumberPoint>>("origin", bind::none_default),
    bind::arg<bind::Str>("projection", "local_cartesian"),
    bind::arg<bind::Str>("handedness", "rht"),
    bind::arg<Number>("sampling", 2.0));

support::Result<MapState, bind::PyError> make_map(std::optional<std::string> name,
                                                   std::optional<bind::Vec3> origin,
                                                   std::string projection,
                                                   std::string handedness, double sampling) {
  // A refused argument returns here, so no description or state is made from bad metadata.
  KORVANE_TRY_ASSIGN(core::MapMetadata metadata,
                     core::map_metadata(std::move(name), origin, projection, handedness,
                                        sampling));
  return new_generated_map(core::new_map_description(std::move(metadata)));
}

// Map(name=Some("town"), projection=utm, handedness=LHT); builds nothing.
bind::PyResult map_repr_text(const MapState& map) {
  const core::MapMetadata& metadata = map_metadata(map);
  std::string name = "None";
  // Only a set name is quoted and wrapped, so an unnamed map prints None while a map named "None"
  // prints Some("None").
  if (metadata.name) name = support::format("Some({})", support::quoted_literal(*metadata.name));
  // Any value other than LeftHand prints as RHT.
  const std::string_view handedness =
      metadata.handedness == core::Handedness::LeftHand ? "LHT" : "RHT";
  return bind::to_python(support::format("Map(name={}, projection={}, handedness={})", name,
                                         core::projection_word(metadata.projection), handedness));
}

}  // namespace

// A const at namespace scope is private to its file by default; extern lets other files link to
// it.
extern const bind::Constructor map_constructor = bind::constructor<make_map, kNew>();
extern const reprfunc map_repr = bind::repr<map_repr_text>();

}  // namespace korvane::module
