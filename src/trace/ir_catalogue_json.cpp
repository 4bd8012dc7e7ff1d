/*
 * Writes an IR catalogue as JSON, either from a built IrCatalogue or straight from a map whose
 * entries are made while they are formatted. These paths meet in format_members, which fixes the
 * order and presence of the top-level members and takes the way of writing a list as a callable:
 * one element after another, in parallel runs, or with a check for cancellation. The write
 * overloads give each record its form and reach nested values through the optional and vector
 * templates. The geometry digest comes last, so the map path can compute it on another thread and
 * wait for it only at the end.
 */
#include "trace/ir_catalogue_json.hpp"

#include <algorithm>
#include <cstddef>
#include <future>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/geometry/overload.hpp"
#include "support/threads.hpp"
#include "trace/geometry_digest.hpp"
#include "trace/ir_catalogue_entries.hpp"

namespace korvane::trace {

namespace {

using support::JsonLayout;
using support::JsonWriter;

// The leaf forms, which let the optional and vector templates below also serve texts and numbers.
void write(JsonWriter& w, const std::string& text) { w.string(text); }
void write(JsonWriter& w, double value) { w.number(value); }

// Records, defined below the list forms they use.
void write(JsonWriter& w, const OriginEntry& e);
// The templates below find these by ordinary lookup where they are defined, because
// argument-dependent lookup does not search an unnamed namespace. A new entry type held in a list
// or an optional must therefore be declared here, ahead of them.
void write(JsonWriter& w, const MetadataEntry& e);
void write(JsonWriter& w, const SectionEntry& e);
void write(JsonWriter& w, const LinkEntry& e);
void write(JsonWriter& w, const PavementEntry& e);
void write(JsonWriter& w, const StructureSpanEntry& e);
void write(JsonWriter& w, const RoadEntry& e);
void write(JsonWriter& w, const LaneEntry& e);
void write(JsonWriter& w, const JunctionEntry& e);
void write(JsonWriter& w, const EndpointEntry& e);
void write(JsonWriter& w, const ConnectionEntry& e);
void write(JsonWriter& w, const ObjectEntry& e);
void write(JsonWriter& w, const RuleEntry& e);
void write(JsonWriter& w, const BuildingEntry& e);
void write(JsonWriter& w, const SiteEntry& e);
void write(JsonWriter& w, const TinSurfaceEntry& e);
void write(JsonWriter& w, const TinBreaklineEntry& e);
void write(JsonWriter& w, const LandCoverEntry& e);
void write(JsonWriter& w, const SpanEntry& e);
void write(JsonWriter& w, const StructureEntry& e);
void write(JsonWriter& w, const GradeSeparationEntry& e);
void write(JsonWriter& w, const InterchangeEntry& e);

// null when absent.
template <class T>
void write(JsonWriter& w, const std::optional<T>& value) {
  // The caller has already written the key, so an absent value still has to put something after
  // it.
  if (value) {
    write(w, *value);
  } else {
    w.null();
  }
}

template <class T>
void write(JsonWriter& w, const std::vector<T>& items) {
  w.begin_array();
  for (const auto& item : items) write(w, item);
  w.end_array();
}

// The key only when the value is there.
template <class T>
void write_present(JsonWriter& w, std::string_view key, const std::optional<T>& value) {
  // The key is written inside the test because a key without a value would break the object.
  if (value) write(w.key(key), *value);
}

template <class T>
void write_non_empty(JsonWriter& w, std::string_view key, const std::vector<T>& items) {
  // Differs from the plain vector form, which keeps the key and prints "[]" for an empty list.
  if (!items.empty()) write(w.key(key), items);
}

void write(JsonWriter& w, const OriginEntry& e) {
  w.about("the map's origin");
  w.begin_object();
  w.key("latitude").number(e.latitude);
  w.key("longitude").number(e.longitude);
  w.key("altitude").number(e.altitude);
  w.end_object();
}

void write(JsonWriter& w, const MetadataEntry& e) {
  w.begin_object();
  write(w.key("name"), e.name);
  write(w.key("origin"), e.origin);
  w.key("projection").string(e.projection);
  w.key("handedness").string(e.handedness);
  w.end_object();
}

void write(JsonWriter& w, const SectionEntry& e) {
  w.begin_object();
  w.key("station").number(e.station);
  write(w.key("lanes"), e.lanes);
  w.end_object();
}

void write(JsonWriter& w, const LinkEntry& e) {
  w.begin_object();
  // The keys alone tell the two cases apart: a road link has "road" and "end", a junction link
  // only "junction". The visit must handle each alternative of the variant, or it does not
  // compile.
  std::visit(core::Overload{
                 [&](const RoadEndLink& link) {
                   w.key("road").string(link.road);
                   w.key("end").string(link.end);
                 },
                 [&](const JunctionLink& link) { w.key("junction").string(link.junction); },
             },
             e);
  w.end_object();
}

void write(JsonWriter& w, const PavementEntry& e) {
  w.begin_object();
  w.key("station").number(e.station);
  w.key("paved").flag(e.paved);
  w.key("surface").string(e.surface);
  w.end_object();
}

// Names the structure and not the road, which is the record around it; SpanEntry names the road
// instead.
void write(JsonWriter& w, const StructureSpanEntry& e) {
  w.begin_object();
  w.key("structure").string(e.structure);
  w.key("from").number(e.from);
  w.key("to").number(e.to);
  w.end_object();
}

void write(JsonWriter& w, const RoadEntry& e) {
  w.about(e.id);
  w.begin_object();
  w.key("id").string(e.id);
  write(w.key("name"), e.name);
  w.key("type").string(e.type);
  write(w.key("junction"), e.junction);
  write(w.key("sections"), e.sections);
  write(w.key("predecessor"), e.predecessor);
  write(w.key("successor"), e.successor);
  write(w.key("speed_limit_mps"), e.speed_limit_mps);
  // The last three keys are left out when there is nothing to list, while the ones above appear
  // for each road. A reader must take a missing key as none.
  write_non_empty(w, "pavement", e.pavement);
  write_present(w, "form", e.form);
  write_non_empty(w, "structures", e.structures);
  w.end_object();
}

void write(JsonWriter& w, const LaneEntry& e) {
  w.about(e.id);
  w.begin_object();
  w.key("id").string(e.id);
  w.key("road").string(e.road);
  w.key("section").count(e.section);
  w.key("index").count(e.index);
  w.key("side").string(e.side);
  w.key("ordinal").count(e.ordinal);
  w.key("direction").string(e.direction);
  w.key("type").string(e.type);
  // The pair is written as an array of two numbers, its first station before its second, as in
  // [0,12.5].
  w.key("station_range").begin_array();
  w.number(e.station_range.first);
  w.number(e.station_range.second);
  w.end_array();
  write(w.key("speed_limit_mps"), e.speed_limit_mps);
  w.end_object();
}

void write(JsonWriter& w, const JunctionEntry& e) {
  w.begin_object();
  w.key("id").string(e.id);
  write(w.key("name"), e.name);
  write(w.key("incoming"), e.incoming);
  write(w.key("connecting"), e.connecting);
  // Left out when the junction has no interchange, unlike the keys above, which are always
  // written.
  write_present(w, "interchange", e.interchange);
  w.end_object();
}

void write(JsonWriter& w, const EndpointEntry& e) {
  w.begin_object();
  w.key("lane").string(e.lane);
  w.key("end").string(e.end);
  w.end_object();
}

void write(JsonWriter& w, const ConnectionEntry& e) {
  w.begin_object();
  w.key("id").string(e.id);
  write(w.key("from"), e.from);
  write(w.key("to"), e.to);
  write(w.key("junction"), e.junction);
  w.end_object();
}

void write(JsonWriter& w, const ObjectEntry& e) {
  w.begin_object();
  w.key("id").string(e.id);
  w.key("kind").string(e.kind);
  write(w.key("code"), e.code);
  write(w.key("lanes"), e.lanes);
  // Left out when there is no structure, unlike the keys above.
  write_present(w, "structure", e.structure);
  w.end_object();
}

void write(JsonWriter& w, const RuleEntry& e) {
  w.begin_object();
  w.key("id").string(e.id);
  w.key("kind").string(e.kind);
  write(w.key("lanes"), e.lanes);
  write(w.key("objects"), e.objects);
  w.end_object();
}

void write(JsonWriter& w, const BuildingEntry& e) {
  w.begin_object();
  w.key("id").string(e.id);
  w.key("kind").string(e.kind);
  write(w.key("parts"), e.parts);
  write(w.key("frontage"), e.frontage);
  w.end_object();
}

void write(JsonWriter& w, const SiteEntry& e) {
  w.begin_object();
  w.key("id").string(e.id);
  write(w.key("name"), e.name);
  w.key("kind").string(e.kind);
  write(w.key("land_covers"), e.land_covers);
  write(w.key("surfaces"), e.surfaces);
  write(w.key("roads"), e.roads);
  w.end_object();
}

void write(JsonWriter& w, const TinSurfaceEntry& e) {
  w.begin_object();
  w.key("id").string(e.id);
  write(w.key("site"), e.site);
  write(w.key("breaklines"), e.breaklines);
  // The mesh appears here as two counts only; its coordinates affect the text through the geometry
  // digest.
  w.key("nodes").count(e.nodes);
  w.key("triangles").count(e.triangles);
  w.end_object();
}

void write(JsonWriter& w, const TinBreaklineEntry& e) {
  w.begin_object();
  w.key("id").string(e.id);
  w.key("surface").string(e.surface);
  w.key("kind").string(e.kind);
  w.end_object();
}

void write(JsonWriter& w, const LandCoverEntry& e) {
  w.begin_object();
  w.key("id").string(e.id);
  write(w.key("site"), e.site);
  w.key("kind").string(e.kind);
  write(w.key("draped_on"), e.draped_on);
  w.end_object();
}

void write(JsonWriter& w, const SpanEntry& e) {
  w.begin_object();
  w.key("road").string(e.road);
  w.key("from").number(e.from);
  w.key("to").number(e.to);
  w.end_object();
}

void write(JsonWriter& w, const StructureEntry& e) {
  w.about(e.id);
  w.begin_object();
  w.key("id").string(e.id);
  write(w.key("name"), e.name);
  w.key("kind").string(e.kind);
  w.key("form").string(e.form);
  write(w.key("carries"), e.carries);
  write(w.key("site"), e.site);
  w.end_object();
}

void write(JsonWriter& w, const GradeSeparationEntry& e) {
  w.about(e.id);
  w.begin_object();
  w.key("id").string(e.id);
  write(w.key("over"), e.over);
  w.key("under").string(e.under);
  w.key("via").string(e.via);
  w.end_object();
}

void write(JsonWriter& w, const InterchangeEntry& e) {
  w.begin_object();
  w.key("id").string(e.id);
  write(w.key("name"), e.name);
  w.key("kind").string(e.kind);
  write(w.key("junctions"), e.junctions);
  write(w.key("roads"), e.roads);
  write(w.key("structures"), e.structures);
  w.end_object();
}

// The geometry digest as an IrCatalogue holds it, or as MapEntries waits for it.
const std::string& geometry_text(const std::string& digest) { return digest; }
// Waits until the digest is made, and rethrows an exception that ended its making. The reference
// points into the shared state, so it holds only while a shared_future to that state lives; the
// one in MapEntries does.
const std::string& geometry_text(const std::shared_future<std::string>& digest) {
  return digest.get();
}

// The catalogue's members with each top-level list written by `list(w, items)`: the lists of
// an IrCatalogue, or of MapEntries.
template <class Catalogue, class WriteList>
void format_members(const Catalogue& c, JsonWriter& w, const WriteList& list) {
  // A single record, so it is written directly and does not go through the list callable.
  write(w.key("metadata"), c.metadata);
  list(w.key("roads"), c.roads);
  list(w.key("lanes"), c.lanes);
  list(w.key("junctions"), c.junctions);
  list(w.key("connections"), c.connections);
  list(w.key("objects"), c.objects);
  list(w.key("rules"), c.rules);
  list(w.key("buildings"), c.buildings);
  // Sites and the kinds after them get a key only when there are some. The seven lists above keep
  // theirs and print as an empty array, so moving a list across this line changes the text of maps
  // without such elements.
  const auto non_empty = [&](std::string_view key, const auto& items) {
    if (!items.empty()) list(w.key(key), items);
  };
  non_empty("sites", c.sites);
  non_empty("tin_surfaces", c.tin_surfaces);
  non_empty("tin_breaklines", c.tin_breaklines);
  non_empty("land_covers", c.land_covers);
  non_empty("structures", c.structures);
  non_empty("grade_separations", c.grade_separations);
  non_empty("interchanges", c.interchanges);
  // Must stay last: for MapEntries this call waits for the digest's thread, and the members before
  // it are formatted in the meantime.
  w.key("geometry").string(geometry_text(c.geometry));
}

// Elements a run formats at a time.
constexpr std::size_t kRunElements = 128;

// A map list's entries, each made when it is asked for: entries[k] is the k-th element's.
template <class Entry, class List>
struct MadeEntries {
  using Element = std::remove_cvref_t<decltype(std::declval<const List&>()[0])>;

  // Refers to the map's own list, which must outlive this object and stay unchanged.
  const List& list;
  // A plain function pointer, so one type serves each maker; the position is passed because a
  // rule's entry is named by it.
  Entry (*make)(const Element&, std::size_t position);

  // size, empty and operator[] are all that format_members and write_in_runs ask of a list. There
  // are no iterators, so a range-for over this type does not compile.
  std::size_t size() const { return list.size(); }
  bool empty() const { return list.size() == 0; }
  // Makes a new entry at each call and stores nothing, so several runs can call it at once, but
  // reading an element twice does the work twice.
  Entry operator[](std::size_t k) const { return make(list[k], k); }
};

// Fits a one-argument maker to the two-argument pointer in MadeEntries by dropping the position.
// The maker is a template argument and not a capture, so the result is still a plain function; the
// element type is deduced from the pointer it initialises.
template <auto make>
auto made_alone(const auto& element, std::size_t) {
  return make(element);
}

// The catalogue of a map as format_members reads it, without the entries made beforehand.
struct MapEntries {
  // The member names must match those of IrCatalogue, because format_members reads either type by
  // name. The order of declaration matters too: the designated initialisers in
  // write_map_catalogue_in_runs have to follow it.
  MetadataEntry metadata;
  MadeEntries<RoadEntry, decltype(core::Map::roads)> roads;
  MadeEntries<LaneEntry, decltype(core::Map::lanes)> lanes;
  MadeEntries<JunctionEntry, decltype(core::Map::junctions)> junctions;
  MadeEntries<ConnectionEntry, decltype(core::Map::connections)> connections;
  MadeEntries<ObjectEntry, decltype(core::Map::objects)> objects;
  MadeEntries<RuleEntry, decltype(core::Map::rules)> rules;
  MadeEntries<BuildingEntry, decltype(core::Map::buildings)> buildings;
  MadeEntries<SiteEntry, decltype(core::Map::sites)> sites;
  MadeEntries<TinSurfaceEntry, decltype(core::Map::tin_surfaces)> tin_surfaces;
  MadeEntries<TinBreaklineEntry, decltype(core::Map::tin_breaklines)> tin_breaklines;
  MadeEntries<LandCoverEntry, decltype(core::Map::land_covers)> land_covers;
  MadeEntries<StructureEntry, decltype(core::Map::structures)> structures;
  MadeEntries<GradeSeparationEntry, decltype(core::Map::grade_separations)> grade_separations;
  MadeEntries<InterchangeEntry, decltype(core::Map::interchanges)> interchanges;
  std::shared_future<std::string> geometry;  // the last member, made while the others are
};

// The list as `write(w, items)` writes it, its elements formatted in runs on several threads
// and joined in order.
template <class Items>
void write_in_runs(JsonWriter& w, const Items& items) {
  // The brackets are written here once, around the elements of all runs, so an empty list still
  // gives an empty array.
  w.begin_array();
  support::runs_in_order<std::string>(
      items.size(), kRunElements,
      [&](std::size_t begin, std::size_t end) {
        // Each run has a writer of its own, since runs are formatted on different threads while w
        // is used only where they are joined. Writing a complete array lets that writer place the
        // commas between the run's elements.
        JsonWriter run(JsonLayout::Compact);
        run.begin_array();
        for (std::size_t k = begin; k < end; ++k) write(run, items[k]);
        run.end_array();
        return run.take();
      },
      [&](const std::string& text) {
        // Cuts off the run's own brackets, so "[{...},{...}]" is passed on as "{...},{...}". The
        // two brackets are there even for a run without elements, so size() - 2 cannot wrap
        // around.
        w.elements(std::string_view(text).substr(1, text.size() - 2));
        return true;
      });
  w.end_array();
}

}  // namespace

// Writes the members only: the caller must have opened the object and must close it, as
// write_ir_catalogue does.
void format_ir_document(const IrCatalogue& c, JsonWriter& w) {
  format_members(c, w, [](JsonWriter& writer, const auto& items) { write(writer, items); });
}

// Has the members of write_ir_catalogue in the same order, but formats the elements of each
// top-level list on several threads. Lists nested in an element are written within that element's
// run.
void write_ir_catalogue_in_runs(const IrCatalogue& catalogue, JsonWriter& writer) {
  writer.begin_object();
  format_members(catalogue, writer,
                 [](JsonWriter& w, const auto& items) { write_in_runs(w, items); });
  writer.end_object();
}

// Formats everything on the calling thread, one element after another.
void write_ir_catalogue(const IrCatalogue& catalogue, JsonWriter& writer) {
  writer.begin_object();
  format_ir_document(catalogue, writer);
  writer.end_object();
}

// Reads the map in place from the digest's thread and from the runs, so the map must not change
// until this returns.
void write_map_catalogue_in_runs(const core::Map& map, JsonWriter& writer) {
  // The geometry digest, most of the work and the last member, is made beside the members
  // before it: each is hashed on one thread as its runs come in, so the two take hardly
  // longer than the digest alone. Its thread takes this one's cap.
  const unsigned threads = support::thread_count();
  // Shared because geometry_text needs a get() that gives a reference and leaves the value there.
  // When std::async has started a thread, letting go of the last future waits for it, so an
  // exception on the way out cannot leave the task reading a map that is gone.
  std::shared_future<std::string> geometry =
      std::async(support::beside_launch(), [&map, threads] {
        // Made inside the task, so it covers the whole digest and ends with it.
        const support::ThreadCap cap(threads);
        return geometry_digest(map);
      }).share();
  // Only the metadata entry is made here. The lists just refer to the map's, and their entries are
  // made as the runs reach them; rule_entry already takes a position and needs no adapter.
  const MapEntries entries{
      .metadata = metadata_entry(map.metadata),
      .roads = {map.roads, made_alone<road_entry>},
      .lanes = {map.lanes, made_alone<lane_entry>},
      .junctions = {map.junctions, made_alone<junction_entry>},
      .connections = {map.connections, made_alone<connection_entry>},
      .objects = {map.objects, made_alone<object_entry>},
      .rules = {map.rules, rule_entry},
      .buildings = {map.buildings, made_alone<building_entry>},
      .sites = {map.sites, made_alone<site_entry>},
      .tin_surfaces = {map.tin_surfaces, made_alone<tin_surface_entry>},
      .tin_breaklines = {map.tin_breaklines, made_alone<tin_breakline_entry>},
      .land_covers = {map.land_covers, made_alone<land_cover_entry>},
      .structures = {map.structures, made_alone<structure_entry>},
      .grade_separations = {map.grade_separations, made_alone<grade_separation_entry>},
      .interchanges = {map.interchanges, made_alone<interchange_entry>},
      .geometry = std::move(geometry),
  };
  // The members are the lesser part: on a quarter of the threads they still end first.
  const support::ThreadCap cap(std::max(1u, threads / 4));
  // With 16 threads the cap above is 4; with 2 the quarter comes to 0 and max raises it to 1. It
  // is set after the thread count was read for the digest, which therefore keeps the full number.
  writer.begin_object();
  format_members(entries, writer,
                 [](JsonWriter& w, const auto& items) { write_in_runs(w, items); });
  // Reached only once the digest is ready, as format_members has waited for it.
  writer.end_object();
}

// Builds the whole text in memory without starting runs; the writer functions above suit a caller
// that has its own JsonWriter.
std::string ir_catalogue_json(const IrCatalogue& catalogue) {
  JsonWriter writer(JsonLayout::Compact);
  write_ir_catalogue(catalogue, writer);
  return writer.take();
}

// Writes the same two keys that the field table in generator.cpp requires, so the two must change
// together.
void write_generator(const Generator& generator, JsonWriter& writer) {
  writer.begin_object();
  writer.key("name").string(generator.name);
  writer.key("version").string(generator.version);
  writer.end_object();
}

// Collects the dump in a string and passes no cancellation, so no list is cut short.
std::string ir_dump_text(const IrDocument& document) {
  support::StringSink text;
  write_ir_dump(document, text);
  return text.take();
}

std::optional<support::JsonUnwritten> write_ir_dump(const IrDocument& document,
                                                    support::TextSink& out,
                                                    support::Cancellation* cancellation) {
  JsonWriter writer(JsonLayout::Readable);
  // Lets the writer hand its text on to out as it goes, with 1 << 16 = 65536 as the size, so a
  // large dump need not be held whole.
  writer.drain_into(out, std::size_t{1} << 16);
  writer.begin_object();
  writer.key("schema").string(document.schema);
  write_generator(document.generator, writer.key("generator"));
  writer.key("fingerprint").string(document.fingerprint);
  // Writes the elements one at a time on this thread, which gives a place to check for
  // cancellation between them.
  format_members(document.catalogue, writer, [cancellation](JsonWriter& w, const auto& items) {
    w.begin_array();
    for (const auto& item : items) {
      // A stop ends this list, and the later ones break at their first element while the request
      // stands. The arrays and the object are still closed, so a cancelled dump is well-formed
      // JSON with elements missing, and the caller must ask the cancellation whether it is
      // complete.
      if (cancellation != nullptr && cancellation->stop_requested()) break;
      write(w, item);
    }
    w.end_array();
  });
  writer.end_object();
  // Hands over what the writer still holds. It has to come after the object is closed and before
  // the line feed, or the end of the text would be lost or out of order.
  out.append(writer.take());
  out.append('\n');
  // Asked for last, so that the answer covers the whole document.
  return writer.unwritten();
}

}  // namespace korvane::trace
