#include "opendrive/write_opendrive.hpp"

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "opendrive/buildings_to_roads.hpp"
#include "opendrive/controller_writer.hpp"
#include "opendrive/document_writer.hpp"
#include "opendrive/format_warnings.hpp"
#include "opendrive/header.hpp"
#include "opendrive/junction_writer.hpp"
#include "opendrive/record_out.hpp"
#include "opendrive/road_writer.hpp"
#include "opendrive/written_links.hpp"
#include "support/threads.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

std::unordered_map<core::RoadId, std::vector<const core::MapObject*>> objects_by_road(
    const core::Map& map) {
  std::unordered_map<core::RoadId, std::vector<const core::MapObject*>> out;
  for (const core::MapObject& object : map.objects) {
    if (object.lanes.empty()) continue;
    const core::Lane* lane = map.lanes.get(object.lanes.front());
    if (lane != nullptr) out[lane->road].push_back(&object);
  }
  return out;
}

using Done = support::Result<void, exports::ExportError>;

// The caller's check (the interpreter's signal check, say) is only ever asked on the
// caller's thread: never from inside a run made on another thread.
Done stopped_if_asked(const ExportContext& context, bool now = false) {
  return exports::stop_if_asked(context.options.cancellation,
                                now ? exports::Ask::Now : exports::Ask::Every);
}

// The serialiser's failure, said of the map element being written when there is one.
Done unrepresentable_if_failed(support::Result<void, OdrWriteError> result,
                               std::string_view map_element = {}) {
  if (!result) return support::fail(unrepresentable_error(std::move(result).error(), map_element));
  return {};
}

// Roads one after another, each written into `out.child()` and ended by `out.written()`.
template <class Out>
Done emit_roads(ExportContext& context, Out& out) {
  for (const core::Road& road : context.map.roads) {
    KORVANE_TRY(stopped_if_asked(context));
    KORVANE_TRY(write_road(context, road, out.child()));
    KORVANE_TRY(out.written(road.id.text()));
  }
  return {};
}

// Junctions one after another, each written into `out.child()` and ended by `out.written()`.
template <class Out>
Done emit_junctions(ExportContext& context, const JunctionLookups& lookups, Out& out) {
  for (const core::Junction& junction : context.map.junctions) {
    KORVANE_TRY(write_junction(context, lookups, junction, out.child()));
    KORVANE_TRY(out.written(junction.id.text()));
  }
  return {};
}

using Header = support::Result<OdrElement, exports::ExportError>;

// Writes the root's children in document order: the header (a tree), the roads, the
// controllers, the junctions. The junctions' links come before the controllers' in the trace:
// the controllers' are held aside while the junctions are written, then put after theirs.
template <class Out>
support::Result<void, exports::ExportError> emit_opendrive(ExportContext& context,
                                                            Header header, Out& out) {
  if (!header) return support::fail(std::move(header).error());
  KORVANE_TRY(out.write(std::move(header).value()));
  KORVANE_TRY(out.roads(context));
  KORVANE_TRY(stopped_if_asked(context, true));
  TraceLinks controller_links(context.trace.kept());
  std::swap(context.trace, controller_links);
  // Each ended by `out.written()`, so that a stream's text goes out as it comes.
  for (const Controller& controller : context.controllers) {
    KORVANE_TRY(write_controller(context, controller, out.child()));
    KORVANE_TRY(out.written());
  }
  std::swap(context.trace, controller_links);
  const JunctionLookups lookups(context.map, context.connections, context.links,
                                context.controllers);
  KORVANE_TRY(out.junctions(context, lookups));
  context.trace.append(std::move(controller_links));
  return {};
}

// The children added to the root element.
struct TreeOut {
  OdrElement& root;
  OdrTreeOut children{root};

  Done roads(ExportContext& context) { return emit_roads(context, *this); }
  Done junctions(ExportContext& context, const JunctionLookups& lookups) {
    return emit_junctions(context, lookups, *this);
  }
  OdrOut& child() { return children; }
  Done written(std::string_view = {}) { return {}; }

  Done write(OdrElement&& child) {
    root.add(std::move(child));
    return {};
  }
};

// Records a run writes at a time: roads, and junctions, whose records are longer.
constexpr std::size_t kRoadsPerRun = 32;
constexpr std::size_t kJunctionsPerRun = 8;

// One run of records written as text on a thread of its own, with its links and the first
// failure among its records.
struct RecordRun {
  std::string text;
  std::optional<TraceLinks> links;
  Done done;
};

// `write(context, i, out)` for i in [begin, end), on whichever thread makes the run; a
// failure is said of the map element `element(context, i)`.
template <class Write, class Element>
RecordRun record_run(const ExportContext& shared, std::size_t begin, std::size_t end,
                     const Write& write, const Element& element) {
  RecordRun run;
  ExportContext context = shared.on_another_thread();
  OdrTextOut text;
  for (std::size_t i = begin; i < end && run.done; ++i) {
    auto written = write(context, i, text);
    run.done = written ? unrepresentable_if_failed(text.failure(), element(context, i))
                       : Done(support::fail(std::move(written).error()));
  }
  // A record that failed part-way leaves its element open: the run's text is then not taken.
  if (run.done) run.text = std::move(text).finish();
  run.links.emplace(std::move(context.trace));
  return run;
}

// The children written as text.
struct StreamOut {
  OdrStreamWriter& writer;

  // `count` records in runs on several threads, each run's text handed to `use` and its links
  // joined in record order; the first record that fails is the one reported, as on one thread.
  // When `stoppable`, the caller's check is asked as each run is taken, on the caller's thread.
  template <class Write, class Element, class Use>
  Done in_runs(ExportContext& context, std::size_t count, std::size_t run_size, bool stoppable,
               const Write& write, const Element& element, const Use& use) {
    const ExportContext& shared = context;
    Done done;
    support::runs_in_order<RecordRun>(
        count, run_size,
        [&](std::size_t begin, std::size_t end) {
          return record_run(shared, begin, end, write, element);
        },
        [&](RecordRun& run) {
          if (stoppable) {
            done = stopped_if_asked(context, true);
            if (!done) return false;
          }
          if (!run.done) {
            done = std::move(run.done);
            return false;
          }
          use(run.text);
          context.trace.append(std::move(*run.links));
          return true;
        });
    return done;
  }

  Done roads(ExportContext& context) {
    if (support::thread_count() <= 1) return emit_roads(context, *this);
    return in_runs(
        context, context.map.roads.size(), kRoadsPerRun, true,
        [](ExportContext& c, std::size_t i, OdrOut& out) {
          return write_road(c, c.map.roads[i], out);
        },
        [](const ExportContext& c, std::size_t i) { return c.map.roads[i].id.text(); },
        [&](std::string& text) { writer.write_text(text); });
  }
  Done junctions(ExportContext& context, const JunctionLookups& lookups) {
    if (support::thread_count() <= 1) return emit_junctions(context, lookups, *this);
    return in_runs(
        context, context.map.junctions.size(), kJunctionsPerRun, false,
        [&](ExportContext& c, std::size_t i, OdrOut& out) {
          return write_junction(c, lookups, c.map.junctions[i], out);
        },
        [](const ExportContext& c, std::size_t i) { return c.map.junctions[i].id.text(); },
        [&](std::string& text) { writer.write_text(text); });
  }
  OdrOut& child() { return writer.child(); }
  Done written(std::string_view map_element = {}) {
    return unrepresentable_if_failed(writer.written(), map_element);
  }
  Done write(OdrElement&& child) { return unrepresentable_if_failed(writer.write(child)); }
};

ExportTables export_tables(const core::Map& map) {
  ConnectionIndex connections(map);
  RoadLinks links = written_road_links(map, connections);
  std::unordered_set<core::JunctionId> unwritten = unwritten_junctions(map, connections, links);
  return ExportTables{
      .numbering = opendrive_numbering(map),
      .buildings_by_road = buildings_by_road(map),
      .connections = std::move(connections),
      .links = std::move(links),
      .objects_by_road = objects_by_road(map),
      .unwritten_junctions = std::move(unwritten),
  };
}

// The tables and the header, each made on a thread of its own where there are several; the
// numbering made here unless it is given.
ExportTables export_tables(const core::Map& map, const OpenDriveOptions& options,
                           std::shared_ptr<const OpenDriveNumbering> numbering,
                           std::optional<Header>& header) {
  std::optional<OpenDriveIds> ids;
  std::vector<Controller> controllers;
  std::unordered_map<core::RoadId, std::vector<const core::Building*>> buildings;
  std::optional<ConnectionIndex> connections;
  std::unordered_map<core::RoadId, std::vector<const core::MapObject*>> objects;
  const bool numbered = numbering != nullptr;
  support::run_parallel(6, [&](std::size_t task) {
    switch (task) {
      case 0:
        if (!numbered) ids.emplace(OpenDriveIds::assign(map));
        break;
      case 1:
        if (!numbered) controllers = build_controllers(map);
        break;
      case 2:
        buildings = buildings_by_road(map);
        break;
      case 3:
        connections.emplace(map);
        break;
      case 4:
        objects = objects_by_road(map);
        break;
      default:
        header.emplace(header_record(map, options));
    }
  });
  if (!numbered) {
    numbering = std::make_shared<const OpenDriveNumbering>(
        OpenDriveNumbering{std::move(*ids), std::move(controllers)});
  }
  RoadLinks links = written_road_links(map, *connections);
  std::unordered_set<core::JunctionId> unwritten = unwritten_junctions(map, *connections, links);
  return ExportTables{
      .numbering = std::move(numbering),
      .buildings_by_road = std::move(buildings),
      .connections = std::move(*connections),
      .links = std::move(links),
      .objects_by_road = std::move(objects),
      .unwritten_junctions = std::move(unwritten),
  };
}

// A context reading `tables`, which must outlive it.
ExportContext export_context(const core::Map& map, const OpenDriveOptions& options,
                             const ExportTables& tables, bool links = true) {
  return ExportContext{
      .map = map,
      .options = options,
      .ids = tables.numbering->ids,
      .controllers = tables.numbering->controllers,
      .buildings_by_road = tables.buildings_by_road,
      .connections = tables.connections,
      .links = tables.links,
      .objects_by_road = tables.objects_by_road,
      .unwritten_junctions = tables.unwritten_junctions,
      .trace = TraceLinks(links),
  };
}

}  // namespace

support::Result<OdrElement, exports::ExportError> assemble_opendrive(ExportContext& context) {
  OdrElement root("OpenDRIVE");
  root.children.reserve(1 + context.map.roads.size() + context.controllers.size() +
                        context.map.junctions.size());
  TreeOut out{root};
  KORVANE_TRY(emit_opendrive(context, header_record(context.map, context.options), out));
  return root;
}

support::Result<OpenDriveDocument, exports::ExportError> build_opendrive_document(
    const core::Map& map, const OpenDriveOptions& options) {
  const ExportTables tables = export_tables(map);
  ExportContext context = export_context(map, options, tables);
  auto root = assemble_opendrive(context);
  if (!root) return support::fail(std::move(root).error());
  return OpenDriveDocument{std::move(root).value(), context.trace.take()};
}

std::shared_ptr<const OpenDriveNumbering> opendrive_numbering(const core::Map& map) {
  std::optional<OpenDriveIds> ids;
  std::vector<Controller> controllers;
  support::run_parallel(2, [&](std::size_t task) {
    if (task == 0) {
      ids.emplace(OpenDriveIds::assign(map));
    } else {
      controllers = build_controllers(map);
    }
  });
  return std::make_shared<const OpenDriveNumbering>(
      OpenDriveNumbering{std::move(*ids), std::move(controllers)});
}

support::Result<exports::ExportOutput, exports::ExportError> write_opendrive(
    const core::Map& map, const OpenDriveOptions& options, std::string path) {
  return write_opendrive(map, options, std::move(path), nullptr);
}

support::Result<exports::ExportOutput, exports::ExportError> write_opendrive(
    const core::Map& map, const OpenDriveOptions& options, std::string path,
    std::shared_ptr<const OpenDriveNumbering> numbering) {
  exports::ExportOutput output;
  output.trace.format = "opendrive";
  output.cancellation = options.cancellation;
  auto write = [&map, options, numbering = std::move(numbering)](
                   support::TextSink& out, trace::ExportTrace* trace,
                   std::vector<std::string>& warnings)
      -> support::Result<void, exports::ExportError> {
    std::optional<Header> header;
    const ExportTables tables = export_tables(map, options, numbering, header);
    ExportContext context = export_context(map, options, tables, trace != nullptr);
    OdrStreamWriter writer(out, "OpenDRIVE");
    StreamOut stream{writer};
    KORVANE_TRY(emit_opendrive(context, std::move(*header), stream));
    std::move(writer).finish();
    if (trace != nullptr) {
      trace->links.append(std::move(context.trace.take().links));
    }
    for (std::string& sentence :
         opendrive_format_warnings(map, context.connections, context.links)) {
      warnings.push_back(std::move(sentence));
    }
    return {};
  };
  output.files.push_back({std::move(path), exports::FileWriter(std::move(write))});
  return output;
}

support::Result<std::string, exports::ExportError> opendrive_xml(const core::Map& map) {
  KORVANE_TRY_ASSIGN(exports::ExportOutput output, write_opendrive(map, OpenDriveOptions{}, ""));
  return exports::content_text(output.files.front(), output, false);
}

}  // namespace korvane::opendrive
