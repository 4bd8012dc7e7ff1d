// Reading elements of the built map by what the caller named them:
//
//   auto road = built_element(built.value()->roads, text);  // "road/main" or "main"
//   if (!road) return support::fail(std::move(road).error());
#pragma once

#include <string_view>

#include "core/ids/arena.hpp"
#include "core/ids/id.hpp"
#include "module/bind/error.hpp"
#include "module/bind/values.hpp"
#include "module/handle_args.hpp"
#include "support/format.hpp"
#include "support/result.hpp"

namespace korvane::module {

// The element `id` names; refused as "no such road: {text}", the text as the caller gave it
// (`noun` in place of the id's kind where the caller words it otherwise: "TIN surface").
template <class T, class Tag>
support::Result<const T*, bind::PyError> built_element(const core::Arena<T, core::Id<Tag>>& arena,
                                                       const core::Id<Tag>& id,
                                                       std::string_view text,
                                                       std::string_view noun = Tag::kind) {
  const T* found = arena.get(id);
  if (found == nullptr) {
    return support::fail(
        bind::PyError::value_error(support::format("no such {}: {}", noun, text)));
  }
  return found;
}

// The element the text names, with or without its kind's prefix (see id_from_text).
template <class T, class Tag>
support::Result<const T*, bind::PyError> built_element(const core::Arena<T, core::Id<Tag>>& arena,
                                                       std::string_view text,
                                                       std::string_view noun = Tag::kind) {
  return built_element(arena, id_from_text<Tag>(text), text, noun);
}

// The identifiers of every element, in the arena's order.
template <class T, class I>
bind::PyResult id_list(const core::Arena<T, I>& arena) {
  return bind::list(arena, [](const T& element) { return bind::to_python(element.id); });
}

}  // namespace korvane::module
