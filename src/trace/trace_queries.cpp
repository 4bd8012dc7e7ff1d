/*
 * Answers lookups between element references and IR ids over the loaded traces. A query that takes
 * a format name first finds that format's trace and fails with NotLoaded when there is none. to_ir
 * completes a bare element with the format's default kind before looking it up; translate starts
 * from to_ir, then matches the IR ids it found against the target trace.
 */
#include <unordered_set>

#include "trace/link_reference_sets.hpp"
#include "trace/trace_index.hpp"

namespace korvane::trace {

namespace {

support::Err<TraceError> not_loaded(std::string_view format) {
  return support::fail(TraceError{TraceError::NotLoaded{std::string(format)}});
}

// The reference a query looks up for `element` in a trace of `format`.
std::string qualified(const LoadedTrace& trace, std::string_view format, std::string_view element) {
  // A prefix counts as a kind only when this trace has that kind, since ids may hold colons
  // themselves. In a "sumo" trace without a kind "x", "x:1" becomes "lane:x:1".
  const std::size_t colon = element.find(':');
  if (colon != std::string_view::npos && trace.kinds.contains(element.substr(0, colon))) {
    return std::string(element);
  }
  const auto kind = default_ref_kind(format);
  if (!kind) return std::string(element);
  std::string ref(*kind);
  ref += ':';
  ref += element;
  return ref;
}

// Equal answers give equal keys: each field's length before its bytes.
std::string answer_key(const Translation& t) {
  // The lengths keep neighbouring fields apart: "ab" then "c" gives "2:ab1:c", "a" then "bc" gives
  // "1:a2:bc". An absent field is "-:", so it differs from an empty one, "0:".
  std::string key;
  const auto add = [&key](const std::optional<std::string>& text) {
    key += text ? std::to_string(text->size()) : std::string("-");
    key += ':';
    if (text) key += *text;
  };
  add(t.ref);
  add(t.ir);
  key += static_cast<char>('0' + static_cast<int>(t.rel));
  add(t.role);
  add(t.via);
  return key;
}

Translation answer(const LoadedLink& link, std::optional<std::string> via) {
  return {link.ref, link.ir, link.rel, link.role, std::move(via)};
}

}  // namespace

// Formats outside the table have no default, and qualified then looks the element up exactly as it
// was given.
std::optional<std::string_view> default_ref_kind(std::string_view format) {
  static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
      {"osm", "way"},          {"sumo", "lane"},     {"carla", "actor"}, {"clipgt", "lane"},
      {"lanelet2", "lanelet"}, {"gpudrive", "road"}, {"opendrive", "road"},
  };
  for (const auto& [name, kind] : kKinds) {
    if (name == format) return kind;
  }
  return std::nullopt;
}

std::vector<std::string> Trace::formats() const {
  std::vector<std::string> names;
  names.reserve(traces_.size());
  for (const auto& [name, trace] : traces_) names.push_back(name);
  return names;
}

support::Result<LinkRange, TraceError> Trace::to_ir(std::string_view format,
                                                    std::string_view element) const {
  const LoadedTrace* trace = loaded(format);
  if (!trace) return not_loaded(format);
  return trace->links_for_ref(qualified(*trace, format, element));
}

support::Result<LinkRange, TraceError> Trace::from_ir(std::string_view ir,
                                                      std::string_view format) const {
  const LoadedTrace* trace = loaded(format);
  if (!trace) return not_loaded(format);
  return trace->links_for_ir(ir);
}

std::vector<std::string> Trace::neighbours(std::string_view ir) const {
  const auto found = neighbours_.find(ir);
  if (found == neighbours_.end()) return {};
  return found->second;
}

support::Result<std::vector<Translation>, TraceError> Trace::translate(
    std::string_view format, std::string_view element, std::string_view to) const {
  // The target is checked before the source, so when neither is loaded the error names `to`.
  const LoadedTrace* target = loaded(to);
  if (!target) return not_loaded(to);
  auto found = to_ir(format, element);
  if (!found) return support::fail(std::move(found).error());
  std::vector<const LoadedLink*> sources;
  sources.reserve(found->size());
  for (const LoadedLink& link : *found) sources.push_back(&link);

  std::vector<Translation> answers;
  std::unordered_set<std::string> seen;
  // Repeated answers are dropped and the rest keep the order in which they were first found.
  const auto add = [&](Translation t) {
    if (seen.insert(answer_key(t)).second) answers.push_back(std::move(t));
  };
  // Links that share an IR id settle the answer alone; neighbours are tried only when there is not
  // a single one.
  SameIrLinks direct = links_with_same_ir(sources, *target);
  if (const LoadedLink* first = direct.next()) {
    add(answer(*first, std::nullopt));
    while (const LoadedLink* link = direct.next()) add(answer(*link, std::nullopt));
    return answers;
  }
  // If a source link has IR id "a" and "b" is listed as its neighbour, the target's links on "b"
  // are answered with via "a". Since via is part of the key, one target link reached from two
  // different source ids is given twice.
  for (const LoadedLink* source : sources) {
    const auto found_neighbours = neighbours_.find(source->ir);
    if (found_neighbours == neighbours_.end()) continue;
    for (const std::string& neighbour : found_neighbours->second) {
      for (const LoadedLink& link : target->links_for_ir(neighbour)) add(answer(link, source->ir));
    }
  }
  return answers;
}

}  // namespace korvane::trace
