// A read map's grid placement (`core::GridPlacement`: the header `<offset>`, the PROJ text's
// axis order and unit) as the projection layer applies it, and as the texts that state a grid
// write it back.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/map/metadata.hpp"
#include "geo/grid_affine.hpp"

namespace korvane::exports {

// "+axis": three letters, the directions of x, y and z among e/w, n/s, u: x and y on the two
// different horizontal axes, z up. The matrix that takes (x, y) so given to (east, north),
// row by row; nothing for any other text (PROJ refuses it; "d", a downward z, is not applied).
std::optional<std::array<double, 4>> axis_matrix(std::string_view axis);

// Local points to the grid's metres: the offset's turn and move, then the axis order, then the
// unit; the identity for the default placement.
geo::GridAffine grid_affine(const core::GridPlacement& placement);

// The pieces that state the placement's axis order and unit in a PROJ text: "+units=m", or
// " +axis=wsu +units=us-ft" without the leading space.
std::string placement_proj_pieces(const core::GridPlacement& placement);

// The grid with its header `<offset>`'s move taken into its false easting and northing, so
// that its PROJ text alone places the file's coordinates (its turn and height left out: a
// format that holds neither says so).
core::GridFrame offset_in_false_origin(const core::GridFrame& grid);

// The header `<offset>` is not zero.
bool has_offset(const core::GridPlacement& placement);

}  // namespace korvane::exports
