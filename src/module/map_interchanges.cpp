// Interchanges: add_interchange records one in the description; interchange and
// interchange_ids read the interchanges of the built map, however they came.
#include <string>
#include <utility>
#include <vector>

#include "core/description/interchange_record.hpp"
#include "core/description/map_description.hpp"
#include "core/description/map_edit_error.hpp"
#include "core/ids/id.hpp"
#include "core/ids/names.hpp"
#include "core/map/map.hpp"
#include "module/bind/bind.hpp"
#include "module/built_lookup.hpp"
#include "module/errors.hpp"
#include "module/handle_args.hpp"
#include "module/map_build.hpp"
#include "module/map_state.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"

namespace korvane::module {

namespace {

using bind::PyError;
using bind::PyResult;

constexpr auto kAddInterchange = bind::signature(
    "add_interchange",
    bind::arg<bind::Str>("name"),
    bind::arg<bind::Str>("kind"),
    bind::arg<bind::List<bind::Str>>("junctions"),
    bind::arg<bind::List<bind::Str>>("roads", bind::empty_default));
constexpr auto kInterchangeIds = bind::signature("interchange_ids");
constexpr auto kInterchange =
    bind::signature("interchange", bind::arg<bind::Str>("interchange"));

template <class Tag>
std::vector<core::Id<Tag>> ids_from_texts(const std::vector<std::string>& texts) {
  std::vector<core::Id<Tag>> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) out.push_back(id_from_text<Tag>(text));
  return out;
}

// Checks in this order: a generated map, a name that names something, an identifier not
// yet taken, then every junction and every road on the description.
PyResult add_interchange(MapState& map, std::string name, std::string kind,
                         std::vector<std::string> junctions, std::vector<std::string> roads) {
  auto writable = writable_builder(map);
  if (!writable) return support::fail(std::move(writable).error());
  core::MapDescription& description = *writable.value();
  auto junction_ids = ids_from_texts<core::JunctionTag>(junctions);
  auto road_ids = ids_from_texts<core::RoadTag>(roads);
  const std::string normalised = core::normalise_name(name);
  if (normalised.empty()) {
    return support::fail(PyError::value_error(support::format(
        "an interchange named {} has nothing to name it after", support::quoted_literal(name))));
  }
  auto id = core::InterchangeId::named(normalised);
  if (core::has_interchange(description, id)) {
    return support::fail(
        bind::exception(core::MapEditError::duplicate_identifier(id.text())));
  }
  for (const core::JunctionId& junction : junction_ids) {
    if (!core::has_junction(description, junction)) {
      return support::fail(
          bind::exception(core::MapEditError::no_such_junction(junction.text())));
    }
  }
  for (const core::RoadId& road : road_ids) {
    if (!core::has_road(description, road)) {
      return support::fail(
          bind::exception(core::MapEditError::no_such_road(road.text())));
    }
  }
  description.interchanges.push_back(core::InterchangeRecord{
      id, std::move(name), std::move(kind), std::move(junction_ids), std::move(road_ids)});
  invalidate(map);
  return bind::to_python(id);
}

PyResult interchange_ids(MapState& map) {
  auto built = ensure_built(map);
  if (!built) return support::fail(std::move(built).error());
  return id_list(built.value()->interchanges);
}

PyResult interchange(MapState& map, std::string text) {
  auto built = ensure_built(map);
  if (!built) return support::fail(std::move(built).error());
  auto element = built_element(built.value()->interchanges, text);
  if (!element) return support::fail(std::move(element).error());
  const core::Interchange* found = element.value();
  bind::Dict dict;
  dict.set("name", found->name)
      .set("kind", found->kind)
      .set("junctions", found->junctions)
      .set("roads", found->roads)
      .set("structures", found->structures);
  return std::move(dict).result();
}

}  // namespace

extern const bind::Method map_add_interchange = bind::method<add_interchange, kAddInterchange>(
    "Gathers junctions and roads into one interchange. The movements through its\n"
    "junctions, and the structures its roads are on, are added when it is built.\n\n"
    "`kind` is a label such as \"diamond\" or \"trumpet\", kept as given; `junctions` and\n"
    "`roads` name what is already on the map, with or without their \"junction/\" and\n"
    "\"road/\" prefixes (`roads` is empty when left out). Returns the interchange's\n"
    "identifier, \"interchange/\" and the name in lower case with \"_\" between its words.");

extern const bind::Method map_interchange_ids = bind::method<interchange_ids, kInterchangeIds>(
    "Identifiers of every interchange.");

extern const bind::Method map_interchange = bind::method<interchange, kInterchange>(
    "An interchange as `{\"name\", \"kind\", \"junctions\", \"roads\", \"structures\"}`.\n\n"
    "`interchange` is its identifier, with or without the \"interchange/\" prefix; the\n"
    "text is not normalised.");

}  // namespace korvane::module
