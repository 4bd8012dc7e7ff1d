// A long text kept as pieces written one after another (no one buffer grows with the whole),
// and the pieces as one text where a caller needs it.
#pragma once

#include <string>
#include <vector>

namespace korvane::support {

// The pieces one after another.
std::string join_pieces(const std::vector<std::string>& pieces);

}  // namespace korvane::support
