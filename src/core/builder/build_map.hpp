// The build: a map description in, a built map or the first stage's error out.
#pragma once

#include "core/builder/build_error.hpp"
#include "core/builder/map_builder.hpp"
#include "core/description/map_description.hpp"
#include "core/map/map.hpp"

namespace korvane::core {

// Builds the description, which it reads without changing. All or nothing: the first failing
// stage's error is the result and nothing of the partial map survives. With a cancellation
// the build asks it between stages and every so many elements, and ends with Stopped when
// told to.
BuildResult<Map> build_map(const MapDescription& description,
                           support::Cancellation* cancellation = nullptr);

// Runs the twelve stages in order over the builder and hands out its map.
BuildResult<Map> run_build_pipeline(MapBuilder builder);

}  // namespace korvane::core
