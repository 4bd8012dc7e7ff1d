/*
 * Turns furniture records into output files for the map folder, with the props and paths that
 * describe them. One function queues the FBX layers, whose text is made only when each file is
 * written, so the records' meshes must stay in place until then. The other builds the manifest and
 * map logic texts at once and stores them in their writers. Both derive layer names through the
 * same helper, which keeps the manifest's asset paths in step with the layer files.
 */
#include "carla/package/package_layers.hpp"

#include <functional>
#include <utility>

#include "carla/carla_words.hpp"
#include "carla/fbx_writer.hpp"
#include "carla/furniture_manifest.hpp"
#include "carla/map_logic.hpp"
#include "carla/package/sign_words.hpp"
#include "carla/package_files.hpp"
#include "carla/package_json.hpp"
#include "trace/generator.hpp"

namespace korvane::carla {

namespace {

// "{name}_{tag}s".
std::string layer_name(std::string_view name, std::string_view tag) {
  // For example, "Town" and "TrafficLight" give "Town_TrafficLights". The plural is a bare "s", so
  // the tag goes in singular.
  std::string layer(name);
  layer += '_';
  layer += tag;
  layer += 's';
  return layer;
}

// Fills one manifest entry from a record. The layer must be the name its FBX was given, because
// both asset paths are built from it.
FurnitureEntry furniture_entry(const core::Map& map, const opendrive::OpenDriveIds& ids,
                               const CarlaExportOptions& options, std::string_view tag,
                               std::string_view layer, const FurnitureRecord& piece) {
  FurnitureEntry entry;
  entry.name = piece.mesh.name;
  entry.asset = prop_asset_path(options.package, tag, layer, piece.mesh.name);
  // Lamps are a mesh of their own in the layer, so they get a separate asset path; a piece with
  // none leaves the field unset.
  if (piece.lamps) entry.lamps_asset = prop_asset_path(options.package, tag, layer, piece.lamps->name);
  entry.object = std::string(piece.object.text());
  entry.signal = opendrive_signal_id(map, ids, piece.object);
  entry.position = {piece.position.x, piece.position.y, piece.position.z};
  // A piece with no heading is recorded with 0.
  entry.heading = piece.heading.value_or(0.0);
  if (piece.kind == core::MeshKind::TrafficSign) {
    // Signs alone get a state word. A 70 limit gives "SPEED_LIMIT_60", while a 110 limit has no
    // word and leaves carla_state unset.
    if (const auto word = carla_sign_word(piece.sign)) entry.carla_state = std::string(*word);
  }
  entry.arm_length = piece.arm_length;
  return entry;
}

// A package file whose FBX text is made from `meshes`, read where they are (kept there by
// `owner`), while it is written, the stop asked through `relay` (none: never) after each mesh.
exports::OutputFile fbx_file(std::string path, std::vector<const core::Mesh*> meshes,
                             std::shared_ptr<const void> owner,
                             std::shared_ptr<support::StopRelay> relay, bool listed) {
  // The closure holds plain pointers to the meshes, so it also keeps the owner, which must outlive
  // the last write. The path is copied here rather than moved because the returned file takes it
  // below.
  exports::FileWriter writer = [path, meshes = std::move(meshes), owner = std::move(owner),
                                relay = std::move(relay)](
                                   support::TextSink& out, trace::ExportTrace*,
                                   std::vector<std::string>&)
      -> support::Result<void, exports::ExportError> {
    // Built when the writer runs, so the stop is asked during the write, not while the file is
    // being queued.
    support::Cancellation stop(relay ? relay->check() : std::function<bool()>());
    return write_fbx_document(out, path, meshes, fbx_creator(), &stop);
  };
  return {std::move(path), std::move(writer), listed};
}

}  // namespace

// Has no leading "./", unlike package_relative_path: output files use this form and the descriptor
// uses the other.
std::string package_path(std::string_view folder, std::string_view file) {
  std::string path(folder);
  path += '/';
  path += file;
  return path;
}

exports::OutputFile package_fbx_file(std::string path,
                                     std::shared_ptr<const std::vector<core::Mesh>> meshes,
                                     std::shared_ptr<support::StopRelay> relay,
                                     bool listed) {
  // The addresses are taken in a statement of their own, before the shared pointer is moved into
  // the call below; argument order is not fixed, so one combined call could read a pointer already
  // moved from. Moving the pointer leaves the vector where it is, so the addresses stay valid. The
  // pointer must not be null.
  std::vector<const core::Mesh*> in_place = mesh_addresses(*meshes);
  return fbx_file(std::move(path), std::move(in_place), std::move(meshes), std::move(relay),
                  listed);
}

std::string fbx_creator() {
  const trace::Generator generator = trace::korvane_generator();
  return generator.name + " " + generator.version;
}

// The layer appears twice, as the folder and as the mesh's prefix: layer "Town_TrafficSigns" and
// mesh "A" end in "Town_TrafficSigns/Town_TrafficSigns_A".
std::string prop_asset_path(std::string_view package, std::string_view tag,
                            std::string_view layer, std::string_view mesh) {
  std::string path = "/Game/";
  path += package;
  path += "/Static/";
  path += tag;
  path += '/';
  path += layer;
  path += '/';
  path += layer;
  path += '_';
  path += mesh;
  return path;
}

void furniture_layer_files(const CarlaExportOptions& options,
                           const FurnitureLayerInputs& furniture,
                           const std::shared_ptr<support::StopRelay>& relay,
                           std::vector<PackageProp>& props, PackageLayers& layers,
                           std::vector<exports::OutputFile>& files) {
  // Pairs each span with its kind and the path it sets, so lights and signs share one loop and the
  // lights' file comes first.
  const struct {
    std::span<const FurnitureRecord> pieces;
    core::MeshKind kind;
    std::optional<std::string>* path;
  } lists[] = {
      {furniture.lights, core::MeshKind::TrafficLight, &layers.lights},
      {furniture.signs, core::MeshKind::TrafficSign, &layers.signs},
  };
  for (const auto& list : lists) {
    // An empty list adds no file and no prop, and its path in the layers is left untouched.
    if (list.pieces.empty()) continue;
    const std::string_view tag = carla_tag_word(list.kind);
    const std::string layer = layer_name(options.name, tag);
    const std::string file = layer + ".fbx";
    std::vector<const core::Mesh*> meshes;
    for (const FurnitureRecord& piece : list.pieces) {
      meshes.push_back(&piece.mesh);
      // Lamps follow their own body, which fixes the order of the meshes in the FBX. These are
      // addresses inside the records, not copies.
      if (piece.lamps) meshes.push_back(&*piece.lamps);
    }
    const std::string path = package_path(options.name, file);
    // The owner and relay are copied, not moved, since the second layer needs them too.
    files.push_back(fbx_file(path, std::move(meshes), furniture.owner, relay, false));
    props.push_back(PackageProp{layer, package_relative_path(options.name, file), "medium",
                                std::string(tag)});
    *list.path = path;
  }
}

void furniture_manifest_files(const core::Map& map, const CarlaExportOptions& options,
                              const FurnitureLayerInputs& furniture,
                              const opendrive::OpenDriveIds& ids,
                              const LightControllers& controllers, PackageLayers& layers,
                              std::vector<exports::OutputFile>& files) {
  FurnitureManifest manifest{.package = options.package, .map = options.name};
  // The links the manifest adds when it is written: (object, "actor:{mesh}"), in order.
  std::vector<std::pair<core::ObjectId, std::string>> actors;
  const struct {
    std::span<const FurnitureRecord> pieces;
    core::MeshKind kind;
    std::vector<FurnitureEntry>* entries;
  } lists[] = {
      {furniture.lights, core::MeshKind::TrafficLight, &manifest.lights},
      {furniture.signs, core::MeshKind::TrafficSign, &manifest.signs},
  };
  // Entries and trace links are gathered in the same pass, so both keep the order of the records.
  for (const auto& list : lists) {
    if (list.pieces.empty()) continue;
    const std::string_view tag = carla_tag_word(list.kind);
    const std::string layer = layer_name(options.name, tag);
    for (const FurnitureRecord& piece : list.pieces) {
      actors.emplace_back(piece.object, "actor:" + piece.mesh.name);
      list.entries->push_back(furniture_entry(map, ids, options, tag, layer, piece));
    }
  }
  const std::string building_layer = layer_name(options.name, "Building");
  // Buildings get a name and an asset path only, with no position and no trace link. Without
  // building props the list stays empty, and the manifest is still written.
  for (const core::Mesh& mesh : furniture.building_props) {
    manifest.buildings.push_back(BuildingEntry{
        mesh.name, prop_asset_path(options.package, "Building", building_layer, mesh.name)});
  }
  layers.manifest = package_path(options.name, "furniture.manifest");
  // A text refused for a number JSON holds none for fails when its file is written.
  exports::FileWriter manifest_writer =
      [text = checked_package_json(
           layers.manifest,
           [&](support::JsonWriter& json) { write_furniture_manifest(json, manifest); }),
       actors = std::move(actors)](support::TextSink& out, trace::ExportTrace* trace,
                                   std::vector<std::string>&)
      -> support::Result<void, exports::ExportError> {
    // The text was made when the closure was built, while the local manifest was alive; the
    // closure keeps only the result. A refusal therefore waits here until the file is written.
    if (!text) return support::fail(text.error());
    out.append(*text);
    // Links are added only after the text has gone out, so a refused manifest leaves none in the
    // trace.
    if (trace != nullptr) {
      for (const auto& [object, actor] : actors) trace->link(object, actor, trace::LinkRel::Exact);
    }
    return {};
  };
  files.push_back({layers.manifest, std::move(manifest_writer)});
  if (!furniture.lights.empty()) {
    const LightTiming timing = light_timing(options.furniture);
    std::vector<TrafficLightLogic> logic;
    logic.reserve(furniture.lights.size());
    for (const FurnitureRecord& light : furniture.lights) {
      // One logic record per light, in the lights' order, all with the same timing from the
      // furniture options.
      logic.push_back(traffic_light_logic(map, ids, controllers, light.object, light.lanes,
                                          light.mesh.name, timing));
    }
    // Set before the file is queued, because the output path and the checked text below both read
    // it.
    layers.map_logic = package_path(options.name, "map_logic.carla");
    // The capture runs write_map_logic at once, so the reference to the local logic list is
    // finished with before this function returns.
    files.push_back({*layers.map_logic,
                     [text = checked_package_json(
                          *layers.map_logic,
                          [&](support::JsonWriter& json) { write_map_logic(json, logic); })](
                         support::TextSink& out, trace::ExportTrace*, std::vector<std::string>&)
                         -> support::Result<void, exports::ExportError> {
                       if (!text) return support::fail(text.error());
                       out.append(*text);
                       return {};
                     }});
  }
}

}  // namespace korvane::carla
