/*
 * Cuts a PROJ text into pairs of key and piece, from which both the table of values and the list
 * of conflicting repeats are made. The pieces keep the text's order and its repeats; the table
 * drops later repeats, so those must be looked for in the pieces.
 */
#include "opendrive/read/georeference/proj_text.hpp"

#include <algorithm>

#include "opendrive/document_values.hpp"
#include "support/utf8.hpp"

namespace korvane::opendrive {

ProjPieces proj_pieces(std::string_view text) {
  ProjPieces pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    // Skip white space, then take the piece up to the next.
    std::size_t next = at;
    // The decoder moves `next` past the character it reads, so white space of several bytes is
    // skipped whole.
    if (support::is_white_space(support::decode_utf8(text, next))) {
      at = next;
      continue;
    }
    std::size_t end = at;
    while (end < text.size()) {
      std::size_t after = end;
      if (support::is_white_space(support::decode_utf8(text, after))) break;
      end = after;
    }
    std::string_view piece = text.substr(at, end - at);
    at = end;
    while (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    const std::size_t equals = piece.find('=');
    pieces.emplace_back(std::string(piece.substr(0, equals)), std::string(piece));
  }
  return pieces;
}

ProjTable proj_table(const ProjPieces& pieces) {
  ProjTable table;
  for (const auto& [key, piece] : pieces) {
    const std::size_t equals = piece.find('=');
    // A key already in the table is left alone by emplace, so the first value wins. Only the first
    // "=" splits: "a=b=c" has the value "b=c".
    table.emplace(key, equals == std::string::npos ? std::string() : piece.substr(equals + 1));
  }
  return table;
}

std::vector<RepeatedProjKey> repeated_proj_keys(const ProjPieces& pieces) {
  std::vector<RepeatedProjKey> out;
  std::map<std::string_view, std::size_t, std::less<>> first;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto& [key, piece] = pieces[i];
    const auto [at, fresh] = first.emplace(key, i);
    // `at` leads to the key's first piece even when nothing was inserted, so a repeat is compared
    // with the piece that is read, not with the one before it: x=1, x=1, x=2, x=3 gives one entry,
    // x=1 read and x=2 passed over.
    if (fresh || pieces[at->second].second == piece) continue;
    const bool told = std::any_of(out.begin(), out.end(),
                                  [&](const RepeatedProjKey& r) { return r.key == key; });
    if (!told) out.push_back({key, pieces[at->second].second, piece});
  }
  return out;
}

ProjTable proj_table(std::string_view text) { return proj_table(proj_pieces(text)); }

std::optional<double> proj_param(const ProjTable& table, std::string_view key) {
  const auto found = table.find(key);
  if (found == table.end()) return std::nullopt;
  const std::string& value = found->second;
  // No surrounding spaces: decimal_number would trim them.
  if (value.empty() || value.front() == ' ' || value.back() == ' ' || value.front() == '\t' ||
      value.back() == '\t' || value.front() == '\n' || value.back() == '\n' ||
      value.front() == '\r' || value.back() == '\r') {
    return std::nullopt;
  }
  return decimal_number(value);
}

}  // namespace korvane::opendrive
