// A PROJ text read as PROJ reads its pieces: split at white space, each "+key=value" or a
// bare "+key", a key given again keeping its first value.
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
// without one); a key given again keeps its first value, as PROJ reads it.
using ProjTable = std::map<std::string, std::string, std::less<>>;
ProjTable proj_table(const ProjPieces& pieces);
ProjTable proj_table(std::string_view text);

// The keys given more than once with values that differ, each once in the text's order, with
// the piece that is read (the first) and the first later one that differs: {"lon_0",
// "lon_0=8.6", "lon_0=9.6"}.
struct RepeatedProjKey {
  std::string key;
  std::string read;
  std::string passed_over;
};
std::vector<RepeatedProjKey> repeated_proj_keys(const ProjPieces& pieces);

// The key's value as a number (optional sign, digits, fraction, exponent, or inf, infinity,
// nan in any case; no spaces); nothing when absent or not such a number.
std::optional<double> proj_param(const ProjTable& table, std::string_view key);

}  // namespace korvane::opendrive
