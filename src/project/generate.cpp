#include "project/generate.hpp"

#include <utility>

#include "core/builder/build_map.hpp"
#include "core/validation/validate_map.hpp"
#include "environment/stage/build_sites_and_land.hpp"
#include "support/try.hpp"

namespace korvane::core {

std::string GenerateError::message() const {
  return std::visit([](const auto& error) { return error.message(); }, cause);
}

bool GenerateError::stopped() const {
  if (std::holds_alternative<support::Stopped>(cause)) return true;
  if (const auto* stage = std::get_if<environment::EnvironmentError>(&cause)) {
    return stage->kind == environment::EnvironmentError::Kind::Stopped;
  }
  const auto* build = std::get_if<BuildError>(&cause);
  return build && std::holds_alternative<support::Stopped>(build->cause);
}

support::Result<Generated, GenerateError> generate(const Project& project,
                                                   const ValidationOptions& options,
                                                   support::Cancellation* cancellation) {
  const auto stop = [&] { return cancellation && cancellation->stop_requested_now(); };
  Generated out;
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
  out.issues = validate_map(out.map, options, cancellation);
  if (stop()) return support::fail(support::Stopped{});
  return out;
}

}  // namespace korvane::core
