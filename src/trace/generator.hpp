// The program that wrote a trace file or an IR dump.
#pragma once

#include <string>

#include "support/json_reader.hpp"
#include "support/result.hpp"

namespace korvane::trace {

struct Generator {
  std::string name;
  std::string version;

  friend bool operator==(const Generator&, const Generator&) = default;
};

// The generator every dump and trace file this program writes names: "korvane", "0.32.2".
Generator korvane_generator();

// The generator record at the reader: an object with "name" and "version", or the array of
// the two ("struct Generator"); the reader is left after it.
support::Result<Generator, support::JsonError> read_generator(support::JsonReader& reader);
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, Generator& out);

}  // namespace korvane::trace
