// Interchanges: add_interchange records one in the description; interchange and
// interchange_ids read the interchanges of the built map, however they came.
#include <string>
#include <utility>
#include <vector>

#include "core/description/interchanges.hpp"
#include "core/description/map_description.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "module/bind/bind.hpp"
#include "module/built_lookup.hpp"
#include "module/classes.hpp"
#include "module/handle_args.hpp"
#include "module/map_receivers.hpp"

namespace korvane::module {

namespace {

using bind::PyResult;

// The arguments stand in the order of the handler's parameters after its receiver, so a new
// argument has to be added at the same place in both. Since `roads` has an empty default, a call
// that leaves it out reaches the handler with an empty list, not a missing value.
constexpr auto kAddInterchange = bind::signature(
    "add_interchange",
    bind::arg<bind::Str>("name"),
    bind::arg<bind::Str>("kind"),
    bind::arg<bind::Texts>("junctions"),
    bind::arg<bind::Texts>("roads", bind::empty_default));
constexpr auto kInterchangeIds = bind::signature("interchange_ids");
constexpr auto kInterchange =
    bind::signature("interchange", bind::arg<bind::Str>("interchange"));

// Turns texts into ids one for one, keeping their order and any duplicates; an empty list gives an
// empty list. Only the text is looked at, not the map, so a name that nothing on the map bears
// still becomes an id here and is left to the core call that receives it.
template <class Tag>
std::vector<core::Id<Tag>> ids_from_texts(const std::vector<std::string>& texts) {
  std::vector<core::Id<Tag>> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) out.push_back(id_from_text<Tag>(text));
  return out;
}

// A generated map first (the receiver), then the core's checks in their order.
PyResult add_interchange(core::MapDescription& description, std::string name, std::string kind,
                         std::vector<std::string> junctions, std::vector<std::string> roads) {
  // `name` and `kind` are moved into the core call and must not be read after it, while the two
  // lists are only read to make the ids. A refusal returns from this statement, so the conversion
  // below runs only with a real identifier.
  KORVANE_TRY_ASSIGN(const core::InterchangeId id,
                     core::add_interchange(description, std::move(name), std::move(kind),
                                           ids_from_texts<core::JunctionTag>(junctions),
                                           ids_from_texts<core::RoadTag>(roads)));
  return bind::to_python(id);
}

// Works on the const map, not on the description that add_interchange changes, so the ids listed
// are those of interchanges the build has made.
PyResult interchange_ids(const core::Map& map) {
  return id_list(map.interchanges);
}

// `text` is resolved by built_element, which gives either a pointer to the interchange or the
// error to return. The pointer refers to an element the map holds, so it is used up within this
// call and not kept.
PyResult interchange(const core::Map& map, std::string text) {
  KORVANE_TRY_ASSIGN(const core::Interchange* found, built_element(map.interchanges, text));
  bind::Dict dict;
  // The keys must stay in step with the docstring of the binding below. `structures` has no
  // counterpart among the arguments of add_interchange: it is found on the built element, which is
  // why this reads the map and not the description.
  dict.set("name", found->name)
      .set("kind", found->kind)
      .set("junctions", found->junctions)
      .set("roads", found->roads)
      .set("structures", found->structures);
  // result() is called on the moved dict, which hands its contents over; nothing may be set on
  // `dict` after this.
  return std::move(dict).result();
}

}  // namespace

// Handler and signature are template arguments, so the pair is fixed when this is compiled. The
// receiver, the handler's first parameter, has no entry in the signature.
const bind::Method map_add_interchange = bind::method<add_interchange, kAddInterchange>(
    bind::returns("str"),
    "Gathers junctions and roads into one interchange. The movements through its\n"
    "junctions, and the structures its roads are on, are added when it is built.\n\n"
    "`kind` is a label such as \"diamond\" or \"trumpet\", kept as given; `junctions` and\n"
    "`roads` name what is already on the map, with or without their \"junction/\" and\n"
    "\"road/\" prefixes (`roads` is empty when left out). `name` holds a letter or digit at\n"
    "least. Returns the interchange's identifier, \"interchange/\" and the name in lower\n"
    "case with \"_\" between its words.");

const bind::Method map_interchange_ids = bind::method<interchange_ids, kInterchangeIds>(
    bind::returns("list[str]"),
    "Identifiers of every interchange.");

const bind::Method map_interchange = bind::method<interchange, kInterchange>(
    bind::returns("_Interchange"),
    "An interchange as `{\"name\", \"kind\", \"junctions\", \"roads\", \"structures\"}`.\n\n"
    "`interchange` is its identifier, with or without the \"interchange/\" prefix; the\n"
    "text is not normalised.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_add_interchange, &map_interchange_ids,
                                                 &map_interchange});

}  // namespace korvane::module
