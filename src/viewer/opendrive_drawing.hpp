// The OpenDRIVE viewer: the text of an OpenDRIVE file drawn as lane surfaces, lane centre lines,
// lane edges and road marks, building outlines and bridge decks, with bridge and tunnel
// stretches above and below the ground, all evaluated from the file alone
// (opendrive_plan.hpp). Any OpenDRIVE 1.7 file draws, not only the ones export_opendrive
// writes.
//
//   auto drawing = opendrive_drawing(text);   // Drawing titled "OpenDRIVE", or a ViewerError
//
// A file the document model cannot read is ViewerError::Read "the file could not be read:
// {the model's account}". The work a file may ask for is bounded: at most kMaxStations
// stations and kMaxSpiralSteps spiral integration steps per file; a road that would go beyond
// either is ViewerError::Shape naming it. Ordinary files are far within both.
#pragma once

#include <cstdint>
#include <string_view>

#include "support/result.hpp"
#include "viewer/drawing.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::viewer {

inline constexpr double kMaxStations = 10'000'000;
inline constexpr double kMaxSpiralSteps = 1'000'000'000;

support::Result<Drawing, ViewerError> opendrive_drawing(std::string_view text);

}  // namespace korvane::viewer
