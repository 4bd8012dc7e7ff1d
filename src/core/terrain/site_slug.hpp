// A site's identifier from the name a caller gave it.
#pragma once

#include <string>
#include <string_view>

#include "core/ids/id.hpp"
#include "support/result.hpp"

namespace korvane::core {

// A site name with nothing to make an identifier of.
struct SiteNameError {
  std::string name;  // as given

  // "a site named {} has nothing to name it after", the name as a quoted literal.
  std::string message() const;

  friend bool operator==(const SiteNameError&, const SiteNameError&) = default;
};

// "site/" and the normalised name (North Pit gives site/north_pit); an error when the name
// normalises to nothing.
support::Result<SiteId, SiteNameError> site_slug(std::string_view name);

}  // namespace korvane::core
