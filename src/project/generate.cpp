/*
 * Produces a map in stages that share one result: the network is built or copied, the environment
 * stage works on it, and validation lists its issues. An error from either of the first two ends
 * the run, while issues travel inside a successful result.
 */
#include "project/generate.hpp"

#include <new>
#include <utility>

#include "core/builder/build_map.hpp"
#include "core/validation/validate_map.hpp"
#include "environment/stage/build_sites_and_land.hpp"
#include "support/free_memory.hpp"
#include "support/try.hpp"

namespace korvane::core {

std::string GenerateError::message() const {
  return std::visit([](const auto& error) { return error.message(); }, cause);
}

// A stop can arrive in three shapes: as the cause itself, as a flag on the environment stage's
// error, or nested as the cause of a build error.
bool GenerateError::stopped() const {
  if (std::holds_alternative<support::Stopped>(cause)) return true;
  if (const auto* stage = std::get_if<environment::EnvironmentError>(&cause)) {
    return stage->was_stopped();
  }
  const auto* build = std::get_if<BuildError>(&cause);
  return build && std::holds_alternative<support::Stopped>(build->cause);
}

bool GenerateError::out_of_memory() const {
  if (std::holds_alternative<support::OutOfMemory>(cause)) return true;
  const auto* stage = std::get_if<environment::EnvironmentError>(&cause);
  return stage && stage->ran_out_of_memory();
}

support::Result<Generated, GenerateError> generate(const Project& project,
                                                   const ValidationOptions& options,
                                                   support::Cancellation* cancellation) {
  // Without a cancellation this is false each time, so the run goes to its end.
  const auto stop = [&] { return cancellation && cancellation->stop_requested_now(); };
  Generated out;
  // The step an allocation failure is put down to; the environment stage names its own.
  const char* step = "build";
  try {
    if (const MapDescription* description = description_of(project)) {
      KORVANE_TRY_ASSIGN(out.map, build_map(*description, cancellation));
    } else {
      out.map = std::get<Map>(project.network);
    }
    const environment::EnvironmentSpec spec = environment_spec(project);
    if (environment::stage_needed(spec)) {
      if (stop()) return support::fail(support::Stopped{});
      KORVANE_TRY_ASSIGN(environment::EnvironmentOutcome outcome,
                         environment::build_sites_and_land(out.map, spec, cancellation));
      out.notes = std::move(outcome.notes);
    }
    if (stop()) return support::fail(support::Stopped{});
    // The label moves on only now, so an allocation failure caught from here on reads as the
    // validation's.
    step = "validation";
    ValidationOptions checks = options;
    // Both flags are set from the project over whatever the caller passed, so exactly one of them
    // is true.
    checks.read_map = is_read(project);
    checks.built_map = !checks.read_map;
    out.issues = validate_map(out.map, checks, cancellation);
    // The build's working state and the checks' lists are gone: what they left free in whole
    // pages goes back to the system rather than staying with the process beside the map.
    support::release_free_memory();
  } catch (const std::bad_alloc&) {
    return support::fail(support::OutOfMemory::in(step));
  }
  // validate_map returns a list and no error, so a stop during the checks shows only here. Without
  // this test a list cut short could pass for a complete one.
  if (stop()) return support::fail(support::Stopped{});
  return out;
}

}  // namespace korvane::core
