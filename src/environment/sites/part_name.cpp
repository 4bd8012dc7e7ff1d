/*
 * Checks part names and derives identifiers from them, all through normalise_name, so a name that
 * passes check_part_name is also accepted by part_identifier.
 */
#include "environment/sites/part_name.hpp"

#include <string>

#include "core/ids/names.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::environment {

support::Result<void, EnvironmentError> check_part_name(std::string_view name) {
  if (core::normalise_name(name).empty()) {
    return support::fail(EnvironmentError::message_text(
        support::format("{} has nothing to name a part's features after: use letters or digits",
                        support::quoted_literal(name))));
  }
  return {};
}

support::Result<std::string, EnvironmentError> part_identifier(std::string_view word,
                                                               std::string_view name) {
  std::string identifier = core::normalise_name(name);
  // Tested after normalising, since a name that is not empty can still normalise to nothing.
  if (identifier.empty()) {
    return support::fail(EnvironmentError::message_text(
        support::format("a {} named {} has nothing to name features after", word,
                        support::quoted_literal(name))));
  }
  return identifier;
}

core::LandCoverId part_land_cover_id(std::string_view name) {
  // Matches the id add_land_cover builds from the group "land" and the normalised name; the two
  // must change together. An empty result is not refused here.
  return core::LandCoverId::named("land/" + core::normalise_name(name));
}

}  // namespace korvane::environment
