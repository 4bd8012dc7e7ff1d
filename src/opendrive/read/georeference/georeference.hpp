// The read map's metadata: where the file's (0, 0) lies on the earth (the caller's origin,
// else the file's PROJ text when it has a form the reader knows, else latitude 0,
// longitude 0), its projection, traffic side and name, and the parts of the PROJ text that
// the map does not use (kept for the export to write back); then the context every later
// step reads into.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/context/read_options.hpp"
#include "opendrive/read/georeference/proj_text.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The origin of a PROJ text: a transverse Mercator ("+proj=tmerc"; tangent at (lat_0, lon_0)
// with scale 1 and no false easting or northing, local Cartesian; a UTM zone as the exporter
// writes it, UTM; any other, where its false easting and northing put the file's (0, 0),
// local Cartesian), a UTM zone ("+proj=utm +zone=N", "+south"; or the EPSG codes 326NN,
// 327NN, 258NN), UTM, an equidistant cylindrical grid ("+proj=eqc"), local Cartesian, or a
// bare "+lat_0 +lon_0" read as a transverse Mercator tangent there; a grid on a datum of its
// own (proj_datum) keeps it, and one in another unit ("+units", "+to_meter") or axis order
// ("+axis") keeps those. Nothing for any other text, or a datum, unit or axis order PROJ
// refuses. (The reader adds the header `<offset>` to the grid, and names a grid that gives the
// file's points no finite place.)
std::optional<ReadOrigin> proj_origin(std::string_view text);

// The header's `<geoReference>`, when it has text (its text and CDATA children joined in
// order), else one with text written beside the header (as some converters write it, and as
// netconvert still reads it); nothing otherwise.
const XmlElement* georeference_of(const XmlElement& document);

// Metadata, warnings about the origin and the traffic side, the map with the document's
// junctions (empty, each traced), and the context with its road and junction tables. Fails
// only on a junction without an id or two of one id.
support::Result<ReadContext, OpenDriveReadError> read_georeference(const XmlElement& document,
                                                                   const ReadOptions& options);

}  // namespace korvane::opendrive
