/*
 * Loads a file into a Trace, choosing the reader by name for SUMO networks and by content for the
 * rest. A network adds no trace of its own: it extends the loaded "sumo" trace with links for
 * internal and crossing lanes, derived from the links its connections and crossings already have.
 * That trace must therefore be added before the network.
 */
#include "trace/trace_loading.hpp"

#include <map>

#include "support/json_reader.hpp"
#include "support/path_text.hpp"
#include "trace/file_reading.hpp"
#include "trace/ir_document_reader.hpp"
#include "trace/sumo_net.hpp"
#include "trace/sumo_net_check.hpp"

namespace korvane::trace {

namespace {

// Whether the text is one JSON object with a string "schema" beginning "korvane-ir/". Any
// fault of the text says no; the trace-file reader will say what it is.
bool is_ir_dump(std::string_view text) {
  support::JsonReader reader(text);
  auto kind = reader.peek();
  if (!kind || *kind != support::JsonKind::Object || !reader.begin_object()) return false;
  std::optional<std::string> schema;
  while (true) {
    auto key = reader.next_key();
    if (!key) return false;
    // A successful read without a key marks the end of the object.
    if (!*key) break;
    if (!reader.read_colon()) return false;
    if ((*key)->text != "schema") {
      if (!reader.skip_value()) return false;
      continue;
    }
    auto value_kind = reader.peek();
    // A second "schema" key also says no, so the answer never depends on which of two values
    // counts.
    if (schema || !value_kind || *value_kind != support::JsonKind::String) return false;
    auto value = reader.read_string();
    if (!value) return false;
    schema = std::move(value).value();
  }
  // The object is read to its end even after the schema is found, since a dump has to be well
  // formed as a whole and have nothing after it.
  return reader.finish().ok() && schema && schema->starts_with("korvane-ir/");
}

// Callers add links to the same trace while they loop, and a LinkRange is valid only while the
// trace is unchanged, hence the separate vector.
std::vector<LoadedLink> copied(const LinkRange& range) {
  std::vector<LoadedLink> links;
  links.reserve(range.size());
  for (const LoadedLink& link : range) links.push_back(link);
  return links;
}

// What each internal lane carries: the links of its connection, or of the internal lane it
// continues. Ordered by the internal lane's id.
std::map<std::string, std::vector<LoadedLink>> internal_lane_links(const LoadedTrace& sumo,
                                                                   const SumoNet& net,
                                                                   std::uint64_t& added) {
  std::map<std::string, std::vector<LoadedLink>> table;
  for (const NetConnection& connection : net.connections) {
    // The first pass takes connections that start on an ordinary lane and name a `via` lane; a
    // leading ':' marks an internal edge, left to the loop below.
    if ((!connection.from.empty() && connection.from.front() == ':') || !connection.via) continue;
    std::vector<LoadedLink> links = copied(sumo.links_for_ref(connection_ref(connection)));
    if (links.empty()) {
      // Counts connections that the trace has no links for; their internal lanes get no entry from
      // this pass.
      ++added;
    } else {
      table[*connection.via] = std::move(links);
    }
  }
  // Carries links along chains of internal lanes. If edge "a" goes via ":J_0_0", a connection from
  // ":J_0" lane "0" looks up ":J_0_0" and passes its links on to its own `via`, say ":J_4_0".
  // Connections may come in any order, so passes repeat until one adds nothing. Each growth adds a
  // new key from a finite set, and lanes already in the table are skipped, so even a cycle ends.
  bool grew = !net.connections.empty() && !table.empty();
  while (grew) {
    grew = false;
    for (const NetConnection& connection : net.connections) {
      if (connection.from.empty() || connection.from.front() != ':' || !connection.via ||
          table.contains(*connection.via)) {
        continue;
      }
      const auto continued = table.find(connection.from + "_" + connection.from_lane);
      if (continued == table.end()) continue;
      std::vector<LoadedLink> links = continued->second;
      table.emplace(*connection.via, std::move(links));
      grew = true;
    }
  }
  return table;
}

}  // namespace

support::Result<SumoNetCounts, TraceError> add_sumo_net_file(Trace& trace, std::string_view path) {
  auto text = read_text_file(path);
  if (!text) return support::fail(std::move(text).error());
  auto net = read_sumo_net(*text);
  if (!net) return support::fail(TraceError::json(path, std::move(net).error()));
  LoadedTrace* sumo = trace.loaded("sumo");
  if (!sumo) return support::fail(TraceError{TraceError::NotLoaded{"sumo"}});
  // The last step that can return an error; the trace is first changed after it, so a refused
  // network leaves no links behind.
  if (auto reason = check_sumo_net(*sumo, *net)) {
    return support::fail(
        TraceError{TraceError::NotFromExport{support::path_text(path), std::move(*reason)}});
  }
  SumoNetCounts counts;
  // The call fills counts.added and returns a finished table of copies, so adding links in the
  // loop cannot disturb it.
  for (const auto& [lane, links] : internal_lane_links(*sumo, *net, counts.added)) {
    ++counts.traced;
    for (const LoadedLink& link : links) {
      // The relation is Part whatever the source link had, because an internal lane covers only a
      // piece of the connection; crossings below keep their link's relation.
      sumo->add_link({link.ir, "lane:" + lane, LinkRel::Part, "internal"});
    }
  }
  for (const NetCrossing& crossing : net->crossings) {
    if (!crossing.lane) continue;
    for (const LoadedLink& link : copied(sumo->links_for_ref(crossing_ref(crossing)))) {
      sumo->add_link({link.ir, "lane:" + *crossing.lane, link.rel, "crossing"});
    }
  }
  return counts;
}

support::Result<void, TraceError> add_path(Trace& trace, std::string_view path) {
  const std::string display = support::path_text(path);
  // The suffix match is case-sensitive; a file named otherwise is read as JSON.
  if (display.ends_with(".net.xml")) {
    auto added = add_sumo_net_file(trace, path);
    if (!added) return support::fail(std::move(added).error());
    return {};
  }
  auto text = read_text_file(path);
  if (!text) return support::fail(std::move(text).error());
  if (is_ir_dump(*text)) {
    auto document = read_ir_document(*text, display);
    if (!document) return support::fail(std::move(document).error());
    return trace.add_ir_dump(display, *document);
  }
  auto file = read_trace_file(*text, display);
  if (!file) return support::fail(std::move(file).error());
  // Gets the path as given, not the display text, because the folder of the listed files is worked
  // out from it.
  return trace.add_trace_file(path, *file);
}

}  // namespace korvane::trace
