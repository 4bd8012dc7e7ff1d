// Site and terrain inspection: site_ids, site, tin_surface_ids, tin_mesh, tin_breaklines,
// terrain_height, land_cover_ids and land_cover read the sites, land covers and TIN surfaces
// of the built map.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/terrain/terrain_grid.hpp"
#include "module/bind/bind.hpp"
#include "module/built_lookup.hpp"
#include "module/classes.hpp"
#include "module/handle_args.hpp"
#include "module/map_receivers.hpp"
#include "module/number_args.hpp"
#include "module/point_values.hpp"

namespace korvane::module {

namespace {

using bind::PyResult;

constexpr auto kSiteIds = bind::signature("site_ids");
constexpr auto kSite = bind::signature("site", bind::arg<bind::Str>("site"));
constexpr auto kTinSurfaceIds = bind::signature("tin_surface_ids");
// The surface is asked for as plain text, not as a handle, and is looked up afresh in each call.
constexpr auto kTinMesh = bind::signature("tin_mesh", bind::arg<bind::Str>("surface"));
constexpr auto kTinBreaklines = bind::signature("tin_breaklines", bind::arg<bind::Str>("surface"));
// Both coordinates are required: there is no default point to ask about.
constexpr auto kTerrainHeight =
    bind::signature("terrain_height", bind::arg<Number>("x"), bind::arg<Number>("y"));
constexpr auto kLandCoverIds = bind::signature("land_cover_ids");
constexpr auto kLandCover = bind::signature("land_cover", bind::arg<bind::Str>("cover"));

// Shared by tin_mesh and tin_breaklines, so that an unknown surface is refused in the same words
// by both. The pointer refers to a surface the map holds and is not owned by the caller.
support::Result<const core::TinSurface*, bind::PyError> find_tin_surface(const core::Map& map,
                                                                         std::string_view text) {
  return built_element(map.tin_surfaces, text, "TIN surface");
}

// The same id_list call serves the land covers, though the docstrings state a different order for
// each. The order is thus that of the collection; nothing is sorted here.
PyResult site_ids(const core::Map& map) { return id_list(map.sites); }

PyResult site(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::Site* found, built_element(map.sites, text));
  bind::Dict dict;
  // Name and kind are handed over as they are, while the three lists go through bind::to_python
  // first. The keys have to match those the docstring names.
  dict.set("name", found->name)
      .set("kind", found->kind)
      .set("land_covers", bind::to_python(found->land_covers))
      .set("surfaces", bind::to_python(found->surfaces))
      .set("roads", bind::to_python(found->roads));
  return std::move(dict).result();
}

PyResult tin_surface_ids(const core::Map& map) { return id_list(map.tin_surfaces); }

// The triangles name their nodes by position in the node list, so both lists are given whole and
// in stored order. A triangle (0, 1, 2) means the first three nodes returned; leaving out or
// sorting nodes here would make it point at others.
PyResult tin_mesh(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::TinSurface* surface, find_tin_surface(map, text));
  return bind::tuple(point_tuples(surface->tin.nodes), bind::to_python(surface->tin.triangles));
}

// The breaklines the surface lists, in its order; one the map does not hold is left out.
PyResult tin_breaklines(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::TinSurface* surface, find_tin_surface(map, text));
  // Pointers are gathered first because bind::list makes one item for each element it is given,
  // and an id that is not found must yield no item at all.
  std::vector<const core::TinBreakline*> held;
  // The number of listed ids is the upper bound: with three listed and one of them not held, two
  // pointers are stored and two tuples returned.
  held.reserve(surface->breaklines.size());
  for (const core::TinBreaklineId& id : surface->breaklines) {
    // get gives a null pointer for an id the map does not hold. Filtering here is what lets the
    // lambda below dereference its argument without a test.
    if (const core::TinBreakline* breakline = map.tin_breaklines.get(id)) held.push_back(breakline);
  }
  // A surface without breaklines ends up here with an empty vector and gives an empty list, which
  // is distinct from the error for an unknown surface.
  return bind::list(held, [](const core::TinBreakline* breakline) {
    return bind::tuple(breakline->id, breakline->kind, point_tuples(breakline->line.points));
  });
}

// The first surface, in the map's order, that lies under the point answers.
PyResult terrain_height(const core::Map& map, double x, double y) {
  // The order decides where surfaces overlap. If the first one gives 12.0 at the point and the
  // second would give 15.0, the answer is 12.0 and the second is not looked at.
  for (const core::TinSurface& surface : map.tin_surfaces) {
    // The grid is made anew for each surface tried and dropped after it, so a point outside every
    // surface costs one grid per surface in the map. Nothing is kept between calls.
    const core::TerrainGrid grid = core::terrain_grid(surface.tin);
    // The test is whether there is a height, not whether it differs from zero, so land at 0.0 is a
    // proper answer and does not fall through to the next surface.
    if (const std::optional<double> height = core::tin_height_at(grid, x, y)) {
      return bind::to_python(*height);
    }
  }
  // Reached when no surface has the point, and also when the map has no surfaces at all. Both give
  // None and not an error.
  return bind::none();
}

PyResult land_cover_ids(const core::Map& map) { return id_list(map.land_covers); }

PyResult land_cover(const core::Map& map, std::string text) {
  // The words "land cover" are passed along here as for the TIN surfaces, while the lookups of
  // sites and interchanges do without such a text.
  KORVANE_TRY_ASSIGN(const core::LandCover* cover, built_element(map.land_covers, text, "land cover"));
  bind::Dict dict;
  // `site` and `draped_on` may each be absent, which the caller sees as None under the key; the
  // key itself is set in both cases. The outline is the ring of the area in stored order, so its
  // direction is that of the built cover.
  dict.set("kind", cover->kind)
      .set("site", cover->site)
      .set("draped_on", cover->draped_on)
      .set("outline", point_tuples(cover->area.ring));
  return std::move(dict).result();
}

}  // namespace

const bind::Method map_site_ids = bind::method<site_ids, kSiteIds>(
    bind::returns("list[str]"),
    "Identifiers of every site, in the byte order of their identifiers.");

// The return type and the keys in this text describe the dict that site fills; changing a key
// there means changing it here too.
const bind::Method map_site = bind::method<site, kSite>(
    bind::returns("_Site"),
    "A site as `{\"name\", \"kind\", \"land_covers\", \"surfaces\", \"roads\"}`.\n\n"
    "`site` is its identifier, with or without the \"site/\" prefix; `kind` is \"works\",\n"
    "\"open_pit_mine\" or \"motorway\", and the three lists hold identifiers.");

const bind::Method map_tin_surface_ids = bind::method<tin_surface_ids, kTinSurfaceIds>(
    bind::returns("list[str]"),
    "Identifiers of every TIN surface: the land is \"tin/land\".");

// The handler returns one pair, nodes before triangles, and the type written here has to follow
// that shape.
const bind::Method map_tin_mesh = bind::method<tin_mesh, kTinMesh>(
    bind::returns("tuple[list[tuple[float, float, float]], list[tuple[int, int, int]]]"),
    "A TIN surface as `(nodes, triangles)`: `(x, y, z)` tuples, and `(i, j, k)` tuples of\n"
    "node positions running anticlockwise seen from above.\n\n"
    "`surface` is its identifier, with or without the \"tin/\" prefix.");

const bind::Method map_tin_breaklines = bind::method<tin_breaklines, kTinBreaklines>(
    bind::returns("list[tuple[str, str, list[tuple[float, float, float]]]]"),
    "The lines a TIN surface folds along, as `(id, kind, points)` tuples in the surface's\n"
    "order, the points `(x, y, z)` tuples.\n\n"
    "`surface` is its identifier, with or without the \"tin/\" prefix.");

// The None in the return type is part of the contract: callers have to tell "no land here" from a
// height of zero.
const bind::Method map_terrain_height = bind::method<terrain_height, kTerrainHeight>(
    bind::returns("float | None"),
    "The height of the land at `(x, y)`, interpolated within the triangle under it; None\n"
    "where no TIN surface lies. Where surfaces overlap, the one made first answers.\n\n"
    "`x` and `y` are in metres in the map's frame.");

const bind::Method map_land_cover_ids = bind::method<land_cover_ids, kLandCoverIds>(
    bind::returns("list[str]"),
    "Identifiers of every land cover, in the order they were made.");

const bind::Method map_land_cover = bind::method<land_cover, kLandCover>(
    bind::returns("_LandCover"),
    "A land cover as `{\"kind\", \"site\", \"draped_on\", \"outline\"}`: what covers the land\n"
    "(\"pit\", \"pad\", \"water\", a heap's kind, \"cutting\", \"embankment\"), the site and the\n"
    "TIN surface it belongs to (None for none) and its area as `(x, y, z)` tuples,\n"
    "anticlockwise seen from above.\n\n"
    "`cover` is its identifier, with or without the \"landcover/\" prefix: a pit's is\n"
    "\"landcover/land/pit\".");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_site_ids, &map_site, &map_tin_surface_ids,
                                                 &map_tin_mesh, &map_tin_breaklines,
                                                 &map_terrain_height, &map_land_cover_ids,
                                                 &map_land_cover});

}  // namespace korvane::module
