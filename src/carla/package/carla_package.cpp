#include "carla/package/carla_package.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <span>
#include <utility>

#include "carla/carla_names.hpp"
#include "export/export_output.hpp"
#include "carla/fbx_writer.hpp"
#include "carla/furniture/furniture_build.hpp"
#include "carla/map_logic.hpp"
#include "carla/meshes/building_meshes.hpp"
#include "carla/obj_navigation.hpp"
#include "carla/package/map_meshes.hpp"
#include "carla/package/package_layers.hpp"
#include "carla/package_descriptor.hpp"
#include "carla/package_files.hpp"
#include "carla/placement_script.hpp"
#include "core/mesh/materials.hpp"
#include "opendrive/controllers.hpp"
#include "opendrive/opendrive_ids.hpp"
#include "opendrive/write_opendrive.hpp"
#include "support/atomic_file.hpp"
#include "support/fault.hpp"
#include "support/file_io.hpp"
#include "support/format.hpp"
#include "support/number.hpp"
#include "support/try.hpp"

namespace korvane::carla {

namespace {

using core::Mesh;

// The system's text alone, without the path.
std::string error_text(const support::FileError& error) {
  if (error.kind == support::FileError::Kind::System) {
    return support::os_error_text(error.error_number);
  }
  const std::string message = error.message("");
  return message.substr(std::min<std::size_t>(2, message.size()));
}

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

// The OpenDRIVE export streamed into the file, which is replaced whole or not at all; its
// links. The export's own failures are OpenDrive, the file's "{path}: {system text}".
support::Result<std::vector<trace::TraceLink>, CarlaError> write_xodr(
    const core::Map& map, const std::string& path, const opendrive::OpenDriveOptions& options) {
  const auto file_failed = [&](const support::FileError& error) {
    return support::fail(CarlaError::message_text(error.message(path)));
  };
  auto output = opendrive::write_opendrive(map, options, path);
  if (!output) return support::fail(CarlaError::opendrive(output.error().message()));
  auto file = support::AtomicFile::create(path);
  if (!file) return file_failed(file.error());
  KORVANE_ASSERT(output->files.size() == 1, "the OpenDRIVE export makes one file");
  if (auto made = exports::write_content(output->files.front(), *file, *output); !made) {
    return support::fail(CarlaError::opendrive(made.error().message()));
  }
  if (auto done = file->finish(); !done) return file_failed(done.error());
  if (auto done = file->commit(); !done) return file_failed(done.error());
  return std::move(output->trace.links);
}

}  // namespace

std::string carla_georeference(const core::Map& map) {
  std::string out = "+proj=tmerc +lat_0=";
  support::append_shortest(out, map.metadata.origin.latitude);
  out += " +lon_0=";
  support::append_shortest(out, map.metadata.origin.longitude);
  out += " +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs";
  return out;
}

support::Result<CarlaPackage, CarlaError> export_carla_package(const core::Map& map,
                                                               std::string_view directory,
                                                               const CarlaExportOptions& options) {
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
  const std::string folder = package_path(directory, options.name);
  if (auto made = support::make_directories(package_path(folder, "Textures")); !made) {
    return support::fail(CarlaError::message_text(error_text(made.error())));
  }
  CarlaPackage out;

  // 3-4. The map's meshes and its FBX.
  std::vector<Mesh> meshes = build_map_meshes(map, options).meshes;
  out.fbx = package_path(folder, options.name + ".fbx");
  KORVANE_TRY(write_package_file(out.fbx, fbx_document_pieces(meshes, fbx_creator())));

  // 5-8. The furniture, the OpenDRIVE file where its props stand, the trace's links.
  FurnitureMeshes furniture;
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
  out.xodr = package_path(folder, options.name + ".xodr");
  KORVANE_TRY_ASSIGN(out.trace.links, write_xodr(map, out.xodr, odr));
  out.trace.format = "carla";

  // 9. The buildings as props.
  std::vector<PackageProp> props;
  std::vector<Mesh> building_props;
  if (options.buildings == BuildingsPlacement::Props) {
    core::MeshNumbers numbers;
    building_props = build_building_meshes(map, options.name, numbers);
    if (!building_props.empty()) {
      const std::string file = options.name + "_Buildings.fbx";
      out.props = package_path(folder, file);
      KORVANE_TRY(write_package_file(*out.props,
                                     fbx_document_pieces(building_props, fbx_creator())));
      props.push_back(PackageProp{options.name + "_Buildings",
                                  package_relative_path(options.name, file), "huge", "Building"});
    }
  }

  // 10. The furniture layers.
  const bool has_furniture =
      !building_props.empty() || !furniture.lights.empty() || !furniture.signs.empty();
  if (has_furniture) {
    const opendrive::OpenDriveIds ids = opendrive::OpenDriveIds::assign(map);
    const LightControllers controllers(opendrive::build_controllers(map));
    KORVANE_TRY_ASSIGN(PackageLayers layers, write_furniture_package(
                                   map, folder, options,
                                   {furniture.lights, furniture.signs, building_props}, ids,
                                   controllers, props, out.trace));
    out.furniture = std::move(layers.manifest);
    out.map_logic = std::move(layers.map_logic);
  }

  // 11. The navigation OBJ: the map's meshes, then the buildings props.
  {
    std::vector<Mesh> navigation = meshes;
    navigation.insert(navigation.end(), building_props.begin(), building_props.end());
    building_props.clear();
    building_props.shrink_to_fit();
    out.obj = package_path(folder, options.name + ".obj");
    KORVANE_TRY(write_package_file(out.obj, obj_navigation_mesh(navigation, map).pieces));
  }

  // 12. The descriptor.
  PackageDescriptor descriptor;
  descriptor.maps.push_back(DescriptorMap{
      options.name, package_relative_path(options.name, options.name + ".fbx"),
      options.use_carla_materials, package_relative_path(options.name, options.name + ".xodr"),
      water_material_slots(options.river_material, options.lake_material)});
  descriptor.props = std::move(props);
  out.descriptor = package_path(directory, options.package + ".json");
  KORVANE_TRY(write_package_file(out.descriptor, descriptor_json(descriptor)));

  // 13. The script, made executable.
  PlacementValues script{options.name,       options.package,      options.carla_root,
                         options.engine,     options.sun_altitude, options.sun_azimuth,
                         !options.use_carla_materials, has_furniture,
                         std::any_of(meshes.begin(), meshes.end(), carries_water)};
  out.script = package_path(directory, options.package + ".py");
  KORVANE_TRY(write_package_file(out.script, placement_script(script)));
  KORVANE_TRY(make_executable(out.script));

  // 14. The textures of the map's own meshes.
  std::vector<std::uint32_t> rows;
  for (const Mesh& mesh : meshes) rows.insert(rows.end(), mesh.slots.begin(), mesh.slots.end());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<TextureFetch> fetch = texture_fetch_list(rows);
  const std::string manifest = package_path(folder, "Textures/polyhaven.manifest");
  KORVANE_TRY(write_package_file(manifest, texture_manifest_json(texture_manifest(fetch))));
  const std::string credits = package_path(folder, "Textures/CREDITS.md");
  KORVANE_TRY(write_package_file(credits, credits_markdown(fetch)));

  // 15. Labels: the map's meshes by name, then the lights and signs by kind.
  for (const Mesh& mesh : meshes) ++out.labels[carla_class_label(carla_class_of(mesh.name))];
  for (const auto* list : {&furniture.lights, &furniture.signs}) {
    for (const FurnitureRecord& piece : *list) ++out.labels[mesh_kind_label(piece.kind)];
  }

  // 16. The trace's files.
  out.trace.files.push_back(out.descriptor);
  out.trace.files.push_back(out.xodr);
  for (const auto* path : {&out.props, &out.furniture, &out.map_logic}) {
    if (*path) out.trace.files.push_back(**path);
  }
  out.trace.files.push_back(out.script);
  out.trace.files.push_back(manifest);
  out.trace.files.push_back(credits);

  // 17-18. Counts, and the textures still to fetch.
  out.meshes = meshes.size();
  for (const Mesh& mesh : meshes) out.triangles += mesh.triangles.size();
  out.lights = furniture.lights.size();
  out.signs = furniture.signs.size();
  for (TextureFetch& entry : fetch) {
    if (!names_regular_file(package_path(folder, entry.path))) {
      out.textures_to_fetch.push_back(std::move(entry));
    }
  }
  return out;
}

}  // namespace korvane::carla
