// Among the places a crossroad is crossed, the first that falls on a flagged piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvane::environment {

// Where the crossroad is crossed: its station, the tag of the group of pieces crossed and
// the number of the piece within each group of that tag.
struct TableCrossing {
  double station = 0;
  std::uint8_t group = 0;
  std::size_t piece = 0;

  friend bool operator==(const TableCrossing&, const TableCrossing&) = default;
};

struct TablePiece {
  bool flagged = false;

  friend bool operator==(const TablePiece&, const TablePiece&) = default;
};

struct PieceGroup {
  std::uint8_t tag = 0;
  std::vector<TablePiece> pieces;

  friend bool operator==(const PieceGroup&, const PieceGroup&) = default;
};

// The position of the first crossing whose piece is flagged in some group of its tag, or
// nothing. Every crossing's piece number must lie within every group of its tag.
std::optional<std::size_t> any_flagged_in_table(std::span<const TableCrossing> crossings,
                                                std::span<const PieceGroup> groups);

}  // namespace korvane::environment
