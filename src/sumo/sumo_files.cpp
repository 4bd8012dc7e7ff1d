#include "sumo/sumo_files.hpp"

#include <utility>

namespace korvane::sumo {

SumoFiles write_sumo_files(const SumoNetwork&, std::string prefix) {
  return SumoFiles{std::move(prefix)};
}

}  // namespace korvane::sumo
