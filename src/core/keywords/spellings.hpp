// The spellings of the map's vocabularies besides callers' (support::kCallers): the formats
// whose words a table may hold apart from the shared ones. A format's words are read byte for
// byte.
#pragma once

#include "support/word_table.hpp"

namespace korvane::core {

// OpenDRIVE documents, as the writer writes them and the reader reads them.
inline constexpr support::Spelling kOpenDrive{2, true, false};
// The IR catalogue of a trace.
inline constexpr support::Spelling kIr{4, true, false};
// ClipGT's layer tables, whose words are their own: no word for a value they leave out.
inline constexpr support::Spelling kClipGt{8, true, true};

}  // namespace korvane::core
