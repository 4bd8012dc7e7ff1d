/*
 * Generates a map when it is first needed and caches it in MapState. ensure_built returns the
 * cached map, or runs interruptible_generate and fills the cache once no issue was found.
 */
#include "module/map_build.hpp"

#include <memory>
#include <utility>

#include "core/validation/validate_map.hpp"
#include "module/errors.hpp"
#include "module/signal_check.hpp"
#include "support/try.hpp"

namespace korvane::module {

support::Result<core::Generated, bind::PyError> interruptible_generate(const MapState& map) {
  SignalCheck signals;
  auto generated = core::generate(map.project, core::ValidationOptions{}, signals.cancellation());
  if (generated) return std::move(generated).value();
  if (generated.error().out_of_memory()) {
    // Memory errors pass through raised_or as well, so an exception raised by a signal handler
    // takes precedence over either kind of failure.
    return support::fail(
        signals.raised_or(bind::PyError::memory_error(generated.error().message())));
  }
  return support::fail(signals.raised_or(bind::PyError(generated.error())));
}

support::Result<const core::Map*, bind::PyError> ensure_built(MapState& state) {
  if (state.built) return state.built.get();
  KORVANE_TRY_ASSIGN(core::Generated generated, interruptible_generate(state));
  // Moved before the issues are looked at, so that a refused build leaves its notes too.
  state.generation_notes = std::move(generated.notes);
  if (!generated.issues.empty()) {
    return support::fail(
        bind::PyError::value_error(core::validation_failure_text(generated.issues)));
  }
  state.built.reset(new core::Map(std::move(generated.map)));
  // state.built keeps ownership; the pointer is good only while it holds this map.
  return state.built.get();
}

}  // namespace korvane::module
