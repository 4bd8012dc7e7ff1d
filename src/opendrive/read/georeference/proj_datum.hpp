// The datum of a PROJ text as PROJ takes it to WGS84: its ellipsoid (a sphere of "+R"; else
// the "+datum"'s or the "+ellps"'s, or with "+a" alone a sphere of it; "+a" then sets the
// size and "+rf" or "+b" the shape, and with no datum or ellipsoid named "+f", "+es" or "+e"
// too) and its shift ("+nadgrids=@null": none; "+towgs84" unless the datum is WGS84 itself;
// else a named datum's own, "+datum=OSGB36" shifted as PROJ shifts it over Great Britain).
//
//   const ProjPieces pieces = proj_pieces("+proj=tmerc +a=6378137 +b=6378137 +nadgrids=@null");
//   const auto datum = proj_datum(proj_table(pieces), pieces);
//   datum->datum->proj_text;  // "+a=6378137 +b=6378137 +nadgrids=@null"
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/map/metadata.hpp"
#include "opendrive/read/georeference/proj_text.hpp"

namespace korvane::opendrive {

struct ProjDatum {
  // None: WGS84, or an ellipsoid within a millimetre of WGS84's with no shift (GRS80, a
  // "+towgs84" of zeros), read as WGS84 as it always was.
  std::optional<core::GridDatum> datum;
  // The keys `datum`'s text states (none without one): the map keeps no other copy of them.
  std::vector<std::string> keys;
  // What the text names that the map cannot apply, each as the read warning says it: a datum
  // or an ellipsoid of a name the reader does not know (the map is then on WGS84), a datum
  // grid other than "@null" (the map is on its ellipsoid without that shift), a prime
  // meridian.
  std::vector<std::string> not_applied;
};

// Nothing when PROJ refuses the datum: a radius, axis or flattening that is no length or
// shape, a "+towgs84" of other than 3 or 7 numbers. `table` is `pieces`' (proj_table).
std::optional<ProjDatum> proj_datum(const ProjTable& table, const ProjPieces& pieces);

}  // namespace korvane::opendrive
