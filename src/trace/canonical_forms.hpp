// The shared forms of the canonical texts, for the files that write them: optional values,
// lists, fixed arrays, pairs, identifiers, records and variants.
//
// A record's writer binds its fields with a structured binding, so that a field added to the
// record later stops the build until its writer names it:
//
//   const auto& [id, name] = record;
//   append_record(sink, "Thing", KORVANE_FIELD(id), KORVANE_FIELD(name));
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ids/id.hpp"
#include "trace/canonical_text.hpp"

namespace korvane::trace {

template <class T>
void append_canonical(TextSink& sink, const std::optional<T>& value);
template <class T>
void append_canonical(TextSink& sink, const std::vector<T>& values);
template <class T, std::size_t N>
void append_canonical(TextSink& sink, const std::array<T, N>& values);
template <class A, class B>
void append_canonical(TextSink& sink, const std::pair<A, B>& pair);
template <class Tag>
void append_canonical(TextSink& sink, const core::Id<Tag>& id);

template <class T>
void append_canonical(TextSink& sink, const std::optional<T>& value) {
  if (!value) {
    sink.append("None");
    return;
  }
  sink.append("Some(");
  append_canonical(sink, *value);
  sink.append(')');
}

template <class Range>
void append_sequence(TextSink& sink, const Range& values) {
  sink.append('[');
  bool first = true;
  for (const auto& value : values) {
    if (!first) sink.append(", ");
    first = false;
    append_canonical(sink, value);
  }
  sink.append(']');
}

template <class T>
void append_canonical(TextSink& sink, const std::vector<T>& values) {
  append_sequence(sink, values);
}

template <class T, std::size_t N>
void append_canonical(TextSink& sink, const std::array<T, N>& values) {
  append_sequence(sink, values);
}

// "(a, b)", "(a, b, c)"
template <class First, class... Rest>
void append_tuple(TextSink& sink, const First& first, const Rest&... rest) {
  sink.append('(');
  append_canonical(sink, first);
  ((sink.append(", "), append_canonical(sink, rest)), ...);
  sink.append(')');
}

template <class A, class B>
void append_canonical(TextSink& sink, const std::pair<A, B>& pair) {
  append_tuple(sink, pair.first, pair.second);
}

template <class Tag>
void append_canonical(TextSink& sink, const core::Id<Tag>& id) {
  sink.append(Tag::type_name);
  sink.append('(');
  sink.append(id.text());
  sink.append(')');
}

template <class T>
struct CanonicalField {
  std::string_view name;
  const T& value;
};

template <class T>
CanonicalField<T> canonical_field(std::string_view name, const T& value) {
  return {name, value};
}

// The field named as the variable that holds it.
#define KORVANE_FIELD(name) ::korvane::trace::canonical_field(#name, name)

// "Name { a: 1.0, b: [] }"
template <class... T>
void append_record(TextSink& sink, std::string_view name, const CanonicalField<T>&... fields) {
  sink.append(name);
  sink.append(" { ");
  bool first = true;
  const auto one = [&](std::string_view field, const auto& value) {
    if (!first) sink.append(", ");
    first = false;
    sink.append(field);
    sink.append(": ");
    append_canonical(sink, value);
  };
  (one(fields.name, fields.value), ...);
  sink.append(" }");
}

// "Name(payload)": a record with one unnamed field, or a variant with one payload.
template <class T>
void append_wrapped(TextSink& sink, std::string_view name, const T& payload) {
  sink.append(name);
  sink.append('(');
  append_canonical(sink, payload);
  sink.append(')');
}

// For a switch that names every enumerator.
[[noreturn]] void unknown_enumerator();

}  // namespace korvane::trace
