// A PROJ text read as PROJ reads its pieces: split at white space, each "+key=value" or a
// bare "+key", a key given again taking its last value.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane::opendrive {

// A PROJ text's pieces, split at white space, leading "+" removed, each with its key (before
// the first "=", or the whole piece without one), in the text's order.
using ProjPieces = std::vector<std::pair<std::string, std::string>>;
ProjPieces proj_pieces(std::string_view text);

// A PROJ text's keys and values: its pieces' keys and the values after their first "=" (empty
// without one); a key given again takes its last value.
using ProjTable = std::map<std::string, std::string, std::less<>>;
ProjTable proj_table(const ProjPieces& pieces);
ProjTable proj_table(std::string_view text);

// The key's value as a number (optional sign, digits, fraction, exponent, or inf, infinity,
// nan in any case; no spaces); nothing when absent or not such a number.
std::optional<double> proj_param(const ProjTable& table, std::string_view key);

}  // namespace korvane::opendrive
