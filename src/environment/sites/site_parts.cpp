/*
 * Turns the pits, heaps, pads and rivers of a description into one list of parts. Each kind has a
 * maker that checks the spec, derives its identifier and builds outline and output; add_parts runs
 * that maker over its specs. The finished list is then checked as a whole, since standing apart
 * concerns pairs of parts. The first error ends the build and drops the parts made so far.
 */
#include "environment/sites/site_parts.hpp"

#include <utility>

#include "environment/sites/heap.hpp"
#include "environment/sites/pad.hpp"
#include "environment/sites/part_name.hpp"
#include "environment/sites/part_outline.hpp"
#include "environment/sites/parts_apart.hpp"
#include "environment/sites/pit.hpp"
#include "environment/sites/river.hpp"
#include "support/try.hpp"

namespace korvane::environment {

namespace {

using PartResult = support::Result<SitePart, EnvironmentError>;

PartResult pit_part(const PitSpec& pit, double spacing) {
  // The check has to come before the geometry: pit_ring asserts the point limit instead of
  // returning an error.
  KORVANE_TRY(check_pit(pit, spacing));
  KORVANE_TRY_ASSIGN(std::string id, part_identifier("pit", pit.name));
  SiteOutput output = pit_benches(pit, id, spacing);
  std::vector<core::Point3> outline = pit_rim(pit, pit_rim_offset(pit), pit.centre.z, spacing);
  KORVANE_TRY(check_outline_area("pit", pit.name, outline));
  // The identifier is moved only here, after pit_benches has used it. A pit without a site takes
  // its own name as one.
  return SitePart{std::move(id), "pit", std::move(outline), std::move(output),
                  pit.site.value_or(pit.name), "pit"};
}

PartResult heap_part(const HeapSpec& heap, double spacing) {
  KORVANE_TRY(check_heap(heap, spacing));
  KORVANE_TRY_ASSIGN(std::string id, part_identifier("heap", heap.name));
  SiteOutput output = heap_shape(heap, id, spacing);
  // The outline is the circle at the heap's full radius, at the height of its centre.
  std::vector<core::Point3> toe = heap_circle(heap, heap.radius, heap.centre.z, spacing);
  KORVANE_TRY(check_outline_area("heap", heap.name, toe));
  return SitePart{std::move(id), heap.kind, std::move(toe), std::move(output), heap.site, "heap"};
}

PartResult pad_part(const PadSpec& pad, double spacing) {
  KORVANE_TRY(check_pad(pad, spacing));
  KORVANE_TRY_ASSIGN(std::string id, part_identifier("pad", pad.name));
  std::vector<core::Point3> outline = pad_outline(pad);
  // The pad's outline does not depend on the spacing, so its area is checked before the yard is
  // laid out.
  KORVANE_TRY(check_outline_area("pad", pad.name, outline));
  SiteOutput output = pad_yard(pad, id, spacing);
  return SitePart{std::move(id), "pad", std::move(outline), std::move(output), pad.site, "pad"};
}

PartResult river_part(const RiverSpec& river, double spacing) {
  // river_offset_line asserts the point limit and river_shape reads the last bed height, so both
  // rely on this check having passed.
  KORVANE_TRY(check_river(river, spacing));
  KORVANE_TRY_ASSIGN(std::string id, part_identifier("river", river.name));
  std::vector<core::Point3> outline = river_outline(river, spacing);
  KORVANE_TRY(check_outline_area("river", river.name, outline));
  SiteOutput output = river_shape(river, id, spacing);
  return SitePart{std::move(id), "water", std::move(outline), std::move(output), river.site,
                  "river"};
}

template <class Spec, class Make>
support::Result<void, EnvironmentError> add_parts(std::vector<SitePart>& parts,
                                                  const std::vector<Spec>& specs, double spacing,
                                                  Make make) {
  for (const Spec& spec : specs) {
    // A failed spec returns at once, so later specs are not looked at and their errors stay
    // unreported.
    KORVANE_TRY_ASSIGN(SitePart part, make(spec, spacing));
    parts.push_back(std::move(part));
  }
  return {};
}

}  // namespace

support::Result<std::vector<SitePart>, EnvironmentError> build_site_parts(
    const EnvironmentSpec& spec, double spacing) {
  std::vector<SitePart> parts;
  parts.reserve(spec.pits.size() + spec.heaps.size() + spec.pads.size() + spec.rivers.size());
  KORVANE_TRY(add_parts(parts, spec.pits, spacing, pit_part));
  KORVANE_TRY(add_parts(parts, spec.heaps, spacing, heap_part));
  KORVANE_TRY(add_parts(parts, spec.pads, spacing, pad_part));
  KORVANE_TRY(add_parts(parts, spec.rivers, spacing, river_part));
  // Needs the complete list, so that parts of different kinds are compared too.
  KORVANE_TRY(check_parts_apart(parts));
  return parts;
}

}  // namespace korvane::environment
