#include "carla/package/carla_package.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <span>
#include <utility>
#include <variant>

#include "carla/carla_names.hpp"
#include "export/export_output.hpp"
#include "export/map_projector.hpp"
#include "carla/fbx_writer.hpp"
#include "carla/furniture/furniture_build.hpp"
#include "carla/map_logic.hpp"
#include "carla/meshes/building_meshes.hpp"
#include "carla/obj_navigation.hpp"
#include "carla/package/map_meshes.hpp"
#include "carla/package/package_layers.hpp"
#include "carla/package_descriptor.hpp"
#include "carla/package_files.hpp"
#include "export/write_export.hpp"
#include "carla/placement_script.hpp"
#include "core/mesh/materials.hpp"
#include "opendrive/controllers.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/opendrive_ids.hpp"
#include "opendrive/write_opendrive.hpp"
#include "support/fault.hpp"
#include "support/file_io.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/stop_relay.hpp"
#include "support/threads.hpp"
#include "support/try.hpp"

namespace korvane::carla {

namespace {

using core::Mesh;

// Where the OpenDRIVE file puts the signal of the piece's object: at the pole, facing its
// heading, projected from its stop line when it has one, with a sign's catalogue code.
opendrive::SignalPlacement signal_placement(const FurnitureRecord& piece) {
  opendrive::SignalPlacement placement;
  placement.anchor = piece.stop_line;
  placement.heading = piece.heading;
  placement.position = piece.position;
  if (piece.code) {
    placement.catalogue = opendrive::SignalCatalogue{piece.code->type, piece.code->subtype,
                                                     piece.code->country, piece.code->value};
  }
  return placement;
}

bool carries_water(const Mesh& mesh) {
  return std::any_of(mesh.slots.begin(), mesh.slots.end(), [](std::uint32_t row) {
    return row == core::kMaterialWaterStill || row == core::kMaterialWaterFlowing;
  });
}

bool names_regular_file(const std::string& path) {
  struct stat status {};
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &status) == 0 &&
         S_ISREG(status.st_mode);
}

// The OpenDRIVE file at `path` (relative to the package's directory), made while it is
// written, the stop asked through `relay`: its links go to the package's trace; its failures
// are OpenDrive, a stop the stop's.
support::Result<exports::OutputFile, CarlaError> xodr_file(
    const core::Map& map, std::string path, opendrive::OpenDriveOptions options,
    std::shared_ptr<const opendrive::OpenDriveNumbering> numbering,
    std::shared_ptr<support::StopRelay> relay) {
  // The writer's own stop check, kept as long as the writer.
  auto stop = std::make_shared<support::Cancellation>(relay->check());
  options.cancellation = stop.get();
  auto made = opendrive::write_opendrive(map, options, path, std::move(numbering));
  if (!made) return support::fail(CarlaError::opendrive(made.error().message()));
  KORVANE_ASSERT(made->files.size() == 1, "the OpenDRIVE export makes one file");
  exports::OutputFile file = std::move(made->files.front());
  auto* inner = std::get_if<exports::FileWriter>(&file.content);
  KORVANE_ASSERT(inner != nullptr, "the OpenDRIVE file is made while it is written");
  file.content = exports::FileWriter(
      [write = std::move(*inner), stop = std::move(stop), relay = std::move(relay)](
          support::TextSink& out, trace::ExportTrace* trace, std::vector<std::string>&)
          -> support::Result<void, exports::ExportError> {
        std::vector<std::string> warnings;  // the OpenDRIVE export's own, not the package's
        if (auto written = write(out, trace, warnings); !written) {
          KORVANE_TRY(exports::stop_if_asked(stop.get()));
          return support::fail(exports::ExportError::format(
              CarlaError::opendrive(written.error().message()).message()));
        }
        return {};
      });
  return file;
}

// The files no mesh of the map goes into, each started ahead when a thread is spare: the work
// of each on at most a quarter of the threads, as the mesh build's steps on several threads
// run meanwhile, and those files still end long before its triangulation.
unsigned ahead_threads() { return std::max(1u, support::thread_count() / 4); }

// What the furniture gives the package: its records, the OpenDRIVE file where its props stand
// and the lights' and signs' layers (those files started ahead of the rest), and the OpenDRIVE
// numbering and controllers the file, the manifest and the map logic read, made once. Without
// buildings as props the manifest and the map logic are made here too.
struct FurnitureSide {
  std::shared_ptr<FurnitureMeshes> furniture;  // read in place by the layers' files
  exports::OutputFile xodr;
  std::vector<exports::OutputFile> layer_files;
  std::vector<PackageProp> layer_props;
  PackageLayers layers;  // the layers' paths
  std::shared_ptr<const opendrive::OpenDriveNumbering> numbering;
  std::optional<LightControllers> controllers;
  bool manifest_made = false;  // among the layer files
};

// The furniture asks no stop; the files it starts ask theirs through `relay`.
support::Result<FurnitureSide, CarlaError> furniture_side(
    const core::Map& map, std::string_view directory, const CarlaExportOptions& options,
    bool traced, const std::shared_ptr<support::StopRelay>& relay) {
  FurnitureSide side;
  side.furniture = std::make_shared<FurnitureMeshes>();
  FurnitureMeshes& furniture = *side.furniture;
  if (options.furniture) {
    furniture = build_furniture_meshes(map, options.name, options.surface, *options.furniture);
  }
  opendrive::OpenDriveOptions odr;
  odr.georeference = carla_georeference(map);
  for (const auto* list : {&furniture.lights, &furniture.signs}) {
    for (const FurnitureRecord& piece : *list) {
      odr.signal_placements.insert_or_assign(piece.object, signal_placement(piece));
    }
  }
  side.numbering = opendrive::opendrive_numbering(map);
  const std::string xodr = package_path(options.name, options.name + ".xodr");
  KORVANE_TRY_ASSIGN(exports::OutputFile xodr_output,
                     xodr_file(map, xodr, std::move(odr), side.numbering, relay));
  side.xodr = exports::write_ahead(std::move(xodr_output), directory, traced, relay,
                                   ahead_threads());
  furniture_layer_files(options, {furniture.lights, furniture.signs, {}, side.furniture}, relay,
                        side.layer_props, side.layers, side.layer_files);
  for (exports::OutputFile& file : side.layer_files) {
    file = exports::write_ahead(std::move(file), directory, traced, relay, ahead_threads());
  }
  const bool buildings_props = options.buildings == BuildingsPlacement::Props;
  if (!furniture.lights.empty() || !furniture.signs.empty() || buildings_props) {
    side.controllers.emplace(package_controllers(map, side.numbering->controllers));
  }
  if (!buildings_props && (!furniture.lights.empty() || !furniture.signs.empty())) {
    furniture_manifest_files(map, options, {furniture.lights, furniture.signs, {}},
                             side.numbering->ids, *side.controllers, side.layers,
                             side.layer_files);
    side.manifest_made = true;
  }
  return side;
}

}  // namespace

std::string carla_georeference(const core::Map& map) {
  if (const auto& grid = map.metadata.grid) return exports::grid_proj_text(*grid);
  if (const auto& unplaced = map.metadata.unplaced) return unplaced->proj_text;
  std::string out = "+proj=tmerc +lat_0=";
  support::append_shortest(out, map.metadata.origin.latitude);
  out += " +lon_0=";
  support::append_shortest(out, map.metadata.origin.longitude);
  out += " +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs";
  return out;
}

support::Result<CarlaPackageOutput, CarlaError> carla_package_output(
    const core::Map& map, std::string_view directory, const CarlaExportOptions& options,
    bool traced, support::Cancellation* cancellation) {
  // 1-2. The name, the folders.
  if (options.name.empty()) return support::fail(CarlaError::name("the map has no name"));
  // Both names reach file names and the placement script's text as they are.
  if (carla_safe_name(options.name) != options.name) {
    return support::fail(CarlaError::name(support::format(
        "`{}` is not CARLA-safe (ASCII letters, digits and inner \"_\" only)", options.name)));
  }
  if (carla_safe_name(options.package) != options.package) {
    return support::fail(CarlaError::name(support::format(
        "the package `{}` is not CARLA-safe (ASCII letters, digits and inner \"_\" only)",
        options.package)));
  }
  // The placement script writes the sun's angles as numbers.
  for (const auto& [word, angle] :
       {std::pair<std::string_view, double>{"sun_altitude", options.sun_altitude},
        {"sun_azimuth", options.sun_azimuth}}) {
    if (std::isfinite(angle)) continue;
    return support::fail(CarlaError(exports::ExportError::unrepresentable(
        options.package + ".py", std::string(word), support::shortest(angle),
        support::format("the placement script {}.py cannot be written: its {} is {}, and the "
                        "sun's angles must be finite",
                        options.package, word, angle))));
  }
  const std::string folder = exports::export_file_path(directory, options.name);
  const std::string textures = package_path(folder, "Textures");
  auto folders = exports::MadeFolders::make(textures);
  if (!folders) return support::fail(CarlaError(std::move(folders).error()));
  // Each file by its path in the output and the summary's path of it.
  const auto in_folder = [&](std::string_view file) { return package_path(options.name, file); };
  const auto on_disk = [&](std::string_view path) {
    return exports::export_file_path(directory, path);
  };
  CarlaPackageOutput made;
  made.folders = std::move(folders).value();
  CarlaPackage& out = made.package;
  exports::ExportOutput& output = made.output;
  output.trace.format = "carla";
  output.cancellation = cancellation;
  // Every file asks its stop through the relay, so that the files can be written at once.
  output.apart = std::make_shared<support::StopRelay>(cancellation);

  // The furniture and the files that need no mesh of the map: with a thread to spare made
  // beside the map's meshes (a stop during the mesh build waits for the furniture, and stops
  // the files), else here after them.
  auto side_ahead = std::async(
      support::beside_launch(),
      [&map, directory = std::string(directory), &options, traced, relay = output.apart] {
        return furniture_side(map, directory, options, traced, relay);
      });

  // 3-4. The map's meshes; its FBX is made while it is written.
  auto meshes = std::make_shared<const std::vector<Mesh>>(
      build_map_meshes(map, options, cancellation).meshes);
  KORVANE_TRY(exports::stop_if_asked(cancellation));
  const std::string fbx = in_folder(options.name + ".fbx");
  out.fbx = on_disk(fbx);

  // 5-8. The furniture, the OpenDRIVE file where its props stand.
  KORVANE_TRY_ASSIGN(FurnitureSide side, side_ahead.get());
  const FurnitureMeshes& furniture = *side.furniture;
  KORVANE_TRY(exports::stop_if_asked(cancellation));
  out.xodr = on_disk(side.xodr.path);

  // 9. The buildings as props.
  std::vector<PackageProp> props;
  auto building_props = std::make_shared<std::vector<Mesh>>();
  std::optional<exports::OutputFile> props_output;
  if (options.buildings == BuildingsPlacement::Props) {
    core::MeshNumbers numbers;
    *building_props = build_building_meshes(map, options.name, numbers, cancellation);
    KORVANE_TRY(exports::stop_if_asked(cancellation));
    if (!building_props->empty()) {
      const std::string file = options.name + "_Buildings.fbx";
      props_output = package_fbx_file(in_folder(file), building_props, output.apart, true);
      out.props = on_disk(props_output->path);
      props.push_back(PackageProp{options.name + "_Buildings",
                                  package_relative_path(options.name, file), "huge", "Building"});
    }
  }

  // 10. The furniture layers: the lights' and signs' made with the furniture, then the
  // manifest and the map logic (made with the furniture too unless buildings are props).
  const bool has_furniture =
      !building_props->empty() || !furniture.lights.empty() || !furniture.signs.empty();
  std::vector<exports::OutputFile> layer_files;
  if (has_furniture) {
    props.insert(props.end(), side.layer_props.begin(), side.layer_props.end());
    layer_files = std::move(side.layer_files);
    if (!side.manifest_made) {
      furniture_manifest_files(map, options,
                               {furniture.lights, furniture.signs, *building_props},
                               side.numbering->ids, *side.controllers, side.layers, layer_files);
    }
    out.furniture = on_disk(side.layers.manifest);
    if (side.layers.map_logic) out.map_logic = on_disk(*side.layers.map_logic);
  }
  KORVANE_TRY(exports::stop_if_asked(cancellation));

  // 11. The navigation OBJ: the map's meshes, then the buildings props.
  const std::string obj = in_folder(options.name + ".obj");
  out.obj = on_disk(obj);
  exports::FileWriter obj_writer = [obj, meshes, building_props, &map, relay = output.apart](
                                       support::TextSink& sink, trace::ExportTrace*,
                                       std::vector<std::string>&)
      -> support::Result<void, exports::ExportError> {
    support::Cancellation stop(relay->check());
    return write_obj_navigation_mesh(sink, obj, *meshes, *building_props, map, &stop);
  };

  // 12. The descriptor.
  PackageDescriptor descriptor;
  descriptor.maps.push_back(DescriptorMap{
      options.name, package_relative_path(options.name, options.name + ".fbx"),
      options.use_carla_materials, package_relative_path(options.name, options.name + ".xodr"),
      water_material_slots(options.river_material, options.lake_material)});
  descriptor.props = std::move(props);
  const std::string descriptor_path = options.package + ".json";
  out.descriptor = on_disk(descriptor_path);

  // 13. The script, executable.
  PlacementValues script{options.name,       options.package,      options.carla_root,
                         options.engine,     options.sun_altitude, options.sun_azimuth,
                         !options.use_carla_materials, has_furniture,
                         std::any_of(meshes->begin(), meshes->end(), carries_water)};
  const std::string script_path = options.package + ".py";
  out.script = on_disk(script_path);

  // 14. The textures of the map's own meshes.
  std::vector<std::uint32_t> rows;
  for (const Mesh& mesh : *meshes) rows.insert(rows.end(), mesh.slots.begin(), mesh.slots.end());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<TextureFetch> fetch = texture_fetch_list(rows);

  // The files, the trace's in its order: descriptor, .xodr, buildings props, manifest, logic,
  // script, texture list, credits; the map's FBX, the layers and the OBJ are not listed.
  std::vector<exports::OutputFile>& files = output.files;
  files.push_back(package_fbx_file(fbx, meshes, output.apart, false));
  files.push_back({descriptor_path, std::vector<std::string>{descriptor_json(descriptor)}});
  files.push_back(std::move(side.xodr));
  if (props_output) files.push_back(std::move(*props_output));
  for (exports::OutputFile& file : layer_files) files.push_back(std::move(file));
  files.push_back({obj, std::move(obj_writer), false});
  files.push_back({script_path, std::vector<std::string>{placement_script(script)}, true, true});
  files.push_back({in_folder("Textures/polyhaven.manifest"),
                   std::vector<std::string>{texture_manifest_json(texture_manifest(fetch))}});
  files.push_back({in_folder("Textures/CREDITS.md"),
                   std::vector<std::string>{credits_markdown(fetch)}});
  for (const exports::OutputFile& file : files) {
    if (file.listed) out.traced.push_back(on_disk(file.path));
  }

  // 15. Labels: the map's meshes by name, then the lights and signs by kind.
  for (const Mesh& mesh : *meshes) ++out.labels[carla_class_label(carla_class_of(mesh.name))];
  for (const auto* list : {&furniture.lights, &furniture.signs}) {
    for (const FurnitureRecord& piece : *list) ++out.labels[mesh_kind_label(piece.kind)];
  }

  // 17-18. Counts, and the textures still to fetch.
  out.meshes = meshes->size();
  for (const Mesh& mesh : *meshes) out.triangles += mesh.triangles.size();
  out.lights = furniture.lights.size();
  out.signs = furniture.signs.size();
  for (TextureFetch& entry : fetch) {
    if (!names_regular_file(package_path(folder, entry.path))) {
      out.textures_to_fetch.push_back(std::move(entry));
    }
  }
  return made;
}

support::Result<CarlaPackage, CarlaError> export_carla_package(
    const core::Map& map, std::string_view directory, const CarlaExportOptions& options,
    const exports::TraceOptions& trace, support::Cancellation* cancellation) {
  KORVANE_TRY_ASSIGN(CarlaPackageOutput made,
                     carla_package_output(map, directory, options, trace.path.has_value(),
                                          cancellation));
  auto written = exports::write_export(map, std::move(made.output), directory, trace);
  if (!written) return support::fail(CarlaError(std::move(written).error()));
  made.folders.keep();
  return std::move(made.package);
}

}  // namespace korvane::carla
