/*
 * Turns a site name into an identifier, refusing one that normalises to nothing. The error carries
 * the name as given, not the emptied form, so that its message can quote it.
 */
#include "core/terrain/site_slug.hpp"

#include "core/ids/names.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::core {

std::string SiteNameError::message() const {
  return support::format("a site named {} has nothing to name it after",
                         support::quoted_literal(name));
}

support::Result<SiteId, SiteNameError> site_slug(std::string_view name) {
  const std::string slug = normalise_name(name);
  if (slug.empty()) return support::fail(SiteNameError{std::string(name)});
  return SiteId::named(slug);
}

}  // namespace korvane::core
