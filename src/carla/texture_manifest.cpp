/*
 * Works out which image files a set of material rows needs, then describes that list as manifest
 * JSON and as a Markdown credits note. texture_fetch_list makes the list, texture_manifest adds
 * the API address and the license to it, and texture_manifest_json writes the result.
 * credits_markdown works from the bare list and needs only its slugs.
 */
#include "carla/texture_manifest.hpp"

#include <algorithm>
#include <array>

#include "carla/package_json.hpp"
#include "core/mesh/materials.hpp"
#include "support/fault.hpp"

namespace korvane::carla {

namespace {

// The library's name of each map kind, by TextureMap.
constexpr std::array<std::string_view, 3> kLibraryMapNames{"Diffuse", "nor_gl", "Rough"};

}  // namespace

std::vector<TextureFetch> texture_fetch_list(std::span<const std::uint32_t> rows) {
  std::vector<TextureFetch> files;
  for (const std::uint32_t row : rows) {
    KORVANE_ASSERT(row < core::kMaterialCount, "a material row is a row of the table");
    const core::MaterialSpec& spec = core::MATERIALS[row];
    // A row without a texture needs no image and adds nothing.
    if (!spec.texture) continue;
    const core::TextureSpec& texture = *spec.texture;
    for (const core::TextureMap map : texture.maps) {
      std::string path = "Textures/";
      path += texture.slug;
      path += '_';
      path += core::texture_map_word(map);
      path += '_';
      path += texture.resolution;
      path += '.';
      path += texture.format;
      // The path is the file's identity: two rows sharing slug, map, resolution and format build
      // the same one. The later row is skipped, so `material` keeps the name of the first row that
      // asked for the file.
      const bool listed = std::any_of(files.begin(), files.end(),
                                      [&](const TextureFetch& f) { return f.path == path; });
      if (listed) continue;
      // Here the map goes by the library's name, while the path holds texture_map_word's
      // (\"Diffuse\" against \"diff\"). kLibraryMapNames is indexed by the enum's value, so a new
      // TextureMap needs its entry there, in the same position.
      files.push_back(TextureFetch{
          .path = std::move(path),
          .slug = std::string(texture.slug),
          .map = std::string(kLibraryMapNames[static_cast<std::size_t>(map)]),
          .resolution = std::string(texture.resolution),
          .format = std::string(texture.format),
          .material = std::string(spec.name),
      });
    }
  }
  return files;
}

TextureManifest texture_manifest(std::vector<TextureFetch> files) {
  return TextureManifest{std::string(kPolyHavenApi), std::string(kTextureLicense),
                         std::move(files)};
}

std::string texture_manifest_json(const TextureManifest& manifest) {
  support::JsonWriter json = package_json_writer();
  json.begin_object();
  json.key("api").string(manifest.api);
  json.key("license").string(manifest.license);
  json.key("files").begin_array();
  for (const TextureFetch& file : manifest.files) {
    json.begin_object();
    json.key("path").string(file.path);
    json.key("slug").string(file.slug);
    json.key("map").string(file.map);
    json.key("resolution").string(file.resolution);
    json.key("format").string(file.format);
    json.key("material").string(file.material);
    json.end_object();
  }
  json.end_array();
  json.end_object();
  return package_json_text(json);
}

std::string credits_markdown(std::span<const TextureFetch> files) {
  std::vector<std::string_view> slugs;
  // The views borrow the slugs held in `files`, which must stay unchanged until the text is built.
  for (const TextureFetch& file : files) slugs.push_back(file.slug);
  std::sort(slugs.begin(), slugs.end());
  // unique drops only neighbouring repeats, so the sort has to come first. A texture with three
  // maps puts its slug in three times and is credited once.
  slugs.erase(std::unique(slugs.begin(), slugs.end()), slugs.end());
  std::string text = "# Textures\n\nThese are scanned materials from [Poly Haven](";
  text += kPolyHavenHome;
  text += "), published under [CC0](";
  text += kCc0Address;
  text +=
      "): public domain, no attribution required. This note is here so that the package says "
      "where its surfaces came from, not because it has to.\n\n"
      "They are fetched rather than shipped. `korvane.fetch_textures()` reads "
      "`polyhaven.manifest` beside this file and downloads exactly what is listed there; until "
      "it has run, the materials fall back to the flat colours written into the FBX.\n\n";
  for (const std::string_view slug : slugs) {
    text += "- `";
    text += slug;
    text += "` \xE2\x80\x94 <";  // an em dash
    text += kPolyHavenAssetPage;
    text += slug;
    text += ">\n";
  }
  return text;
}

}  // namespace korvane::carla
