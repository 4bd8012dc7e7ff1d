/*
 * Gathers everything that shapes the land into one SiteOutput; the parts' outputs are spent by it,
 * so it should run once per build, while the hills are only read.
 */
#include "environment/stage/site_output_step.hpp"

#include <utility>

namespace korvane::environment {

SiteOutput merged_site_output(std::vector<SitePart>& parts, std::span<const HillSpec> hills) {
  SiteOutput merged;
  for (SitePart& part : parts) merged.append(std::move(part.output));
  for (const HillSpec& hill : hills) merged.append(hill_swell(hill));
  return merged;
}

}  // namespace korvane::environment
