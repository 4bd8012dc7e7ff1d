// The package ships no images: "Textures/polyhaven.manifest" lists every image file the map's
// materials refer to (korvane.fetch_textures downloads them from Poly Haven, a CC0 library),
// and "Textures/CREDITS.md" says where they come from.
//
//   texture_fetch_list({0})   -> Textures/asphalt_02_diff_2k.jpg (map "Diffuse"),
//                                Textures/asphalt_02_nor_gl_2k.jpg ("nor_gl"),
//                                Textures/asphalt_02_rough_2k.jpg ("Rough")
//   texture_manifest_json(texture_manifest(list))
//     -> {"api": kPolyHavenApi, "license": "CC0-1.0", "files": [{"path": ..., "slug": ...,
//        "map": ..., "resolution": ..., "format": ..., "material": ...}]}
//
// The addresses below are also python/korvane/textures.py's; tests/python/test_carla_json.py
// holds the two to each other.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::carla {

inline constexpr std::string_view kPolyHavenApi = "https://api.polyhaven.com";
inline constexpr std::string_view kPolyHavenHome = "https://polyhaven.com";
inline constexpr std::string_view kPolyHavenAssetPage = "https://polyhaven.com/a/";
inline constexpr std::string_view kCc0Address =
    "https://creativecommons.org/publicdomain/zero/1.0/";
inline constexpr std::string_view kTextureLicense = "CC0-1.0";

// One image file to fetch; the fields are the manifest's keys.
struct TextureFetch {
  std::string path;  // "Textures/{slug}_{map word}_{resolution}.{format}"
  std::string slug;
  std::string map;  // the library's name of the map: "Diffuse", "nor_gl", "Rough"
  std::string resolution;
  std::string format;
  std::string material;  // the row the file was first listed for
};

struct TextureManifest {
  std::string api;
  std::string license;
  std::vector<TextureFetch> files;
};

// The files of the textured rows among `rows` (material-table rows, ascending, once each),
// each path once, in row order then map order.
std::vector<TextureFetch> texture_fetch_list(std::span<const std::uint32_t> rows);

TextureManifest texture_manifest(std::vector<TextureFetch> files);

std::string texture_manifest_json(const TextureManifest& manifest);

// The note, then "- `{slug}` — <{asset page}{slug}>" per distinct slug in byte order.
std::string credits_markdown(std::span<const TextureFetch> files);

}  // namespace korvane::carla
