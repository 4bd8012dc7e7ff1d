/*
 * Turns a project into a map with notes and validation issues: the network is built from a
 * description or copied ready-made, the environment stage adds to it when needed, and validation
 * runs last.
 */
#include "core/project/generate.hpp"

#include <utility>

#include "core/builder/build_map.hpp"
#include "core/validation/validate_map.hpp"
#include "environment/build_sites_and_land.hpp"
#include "support/try.hpp"

namespace korvane::core {

std::string GenerateError::message() const {
  return std::visit([](const auto& error) { return error.message(); }, cause);
}

support::Result<Generated, GenerateError> generate(const Project& project,
                                                   const ValidationOptions& options) {
  Generated out;
  if (const MapDescription* description = description_of(project)) {
    KORVANE_TRY_ASSIGN(out.map, build_map(*description));
  } else {
    out.map = std::get<Map>(project.network);
  }
  const environment::EnvironmentSpec spec = environment_spec(project);
  if (environment::stage_needed(spec)) {
    KORVANE_TRY_ASSIGN(environment::EnvironmentOutcome outcome,
                       environment::build_sites_and_land(out.map, spec));
    out.notes = std::move(outcome.notes);
  }
  // Validation comes last so that it sees the outcome of both earlier stages; its findings are
  // returned beside the map and do not fail the call.
  out.issues = validate_map(out.map, options);
  return out;
}

}  // namespace korvane::core
