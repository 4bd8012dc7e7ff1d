#include "opendrive/read/furniture/read_furniture.hpp"

namespace korvane::opendrive {

support::Result<void, OpenDriveReadError> read_furniture(ReadContext& /*context*/) { return {}; }

}  // namespace korvane::opendrive
