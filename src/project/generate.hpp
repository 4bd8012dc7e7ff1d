// The one entry point from a project to its map: the road network built (or a read map
// copied), the environment stage run on it when the project has anything for it, and the
// result validated. Serves the module, the exporters, the benchmarks and the tests alike.
//
//   auto generated = core::generate(project, core::ValidationOptions{});
//   if (!generated) return fail(generated.error());          // a stage refused
//   if (!generated->issues.empty()) ...                       // built, but not valid
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/builder/build_error.hpp"
#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"
#include "core/validation/validation_options.hpp"
#include "environment/records/environment_error.hpp"
#include "project/project.hpp"
#include "support/cancellation.hpp"
#include "support/out_of_memory.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct Generated {
  Map map;
  std::vector<std::string> notes;        // where generating the map's places departed from a rule
  std::vector<ValidationIssue> issues;   // empty when the map is valid
};

// The failing stage's own error: the build's, the environment stage's, the caller's stop (the
// build's own stop is the build's error), or an allocation that failed in a stage that names
// nothing finer ("build: out of memory", "validation: out of memory").
struct GenerateError {
  std::variant<BuildError, environment::EnvironmentError, support::Stopped, support::OutOfMemory>
      cause;

  GenerateError(BuildError error) : cause(std::move(error)) {}
  GenerateError(environment::EnvironmentError error) : cause(std::move(error)) {}
  GenerateError(support::Stopped stopped) : cause(stopped) {}
  GenerateError(support::OutOfMemory error) : cause(std::move(error)) {}

  // Whether the caller stopped it.
  bool stopped() const;
  // Whether it ran out of memory; the message says in which step.
  bool out_of_memory() const;

  // The stage's sentence, unchanged.
  std::string message() const;

  friend bool operator==(const GenerateError&, const GenerateError&) = default;
};

// Changes nothing in the project. A map with issues is still a result: the caller decides
// whether issues refuse it. With a cancellation, the work asks it between its steps and
// every so many elements, and ends with Stopped when told to.
support::Result<Generated, GenerateError> generate(const Project& project,
                                                   const ValidationOptions& options,
                                                   support::Cancellation* cancellation = nullptr);

}  // namespace korvane::core
