// The read map's metadata: where the file's (0, 0) lies on the earth (the caller's origin,
// else the file's PROJ text when it has a form the exporter writes, else latitude 0,
// longitude 0), its projection, traffic side and name; then the context, and the network.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "opendrive/document.hpp"
#include "opendrive/read/read_error.hpp"
#include "opendrive/read/read_map.hpp"
#include "opendrive/read/read_options.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// A PROJ text's keys and values: pieces split at white space, leading "+" removed, the key
// before the first "=" and the value after it (empty without one); a key given again takes
// its last value.
using ProjTable = std::map<std::string, std::string, std::less<>>;
ProjTable proj_table(std::string_view text);

// The key's value as a number (optional sign, digits, fraction, exponent, or inf, infinity,
// nan in any case; no spaces); nothing when absent or not such a number.
std::optional<double> proj_param(const ProjTable& table, std::string_view key);

// The origin of a PROJ text in one of the two forms the exporter writes: a transverse
// Mercator tangent at (lat_0, lon_0), local Cartesian; or a UTM zone whose false easting and
// northing put the origin at (0, 0), UTM. Nothing for any other text.
std::optional<ReadOrigin> proj_origin(std::string_view text);

// Metadata, warnings about the origin and the traffic side, the empty map, the context;
// then the network reader's result.
support::Result<ReadMap, OpenDriveReadError> read_georeference(const OdrElement& document,
                                                               const ReadOptions& options);

}  // namespace korvane::opendrive
