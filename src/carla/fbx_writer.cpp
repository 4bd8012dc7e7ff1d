/*
 * Writes meshes as an ASCII FBX 7.4 document: header, definitions, objects, then the connections
 * that tie the objects together by id. FbxDocument makes one pass, checking the meshes and
 * gathering materials and textures before it appends text to out_, which cut() hands to a sink or
 * a list of pieces. Ids are computed from places in the mesh, material and texture lists, so those
 * lists must be complete before the first object is written. Small meshes are made whole on
 * several threads and large ones array by array, but the text is joined in mesh order.
 */
#include "carla/fbx_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include "core/mesh/materials.hpp"
#include "core/mesh/mesh_check.hpp"
#include "support/fault.hpp"
#include "support/number.hpp"
#include "support/text_sink.hpp"
#include "support/threads.hpp"

namespace korvane::carla {

namespace {

// ";" and 66 "-".
constexpr std::string_view kSeparator =
    ";------------------------------------------------------------------";
// Ids count up from here: geometries, models, materials, then texture and video in pairs. Two
// meshes with one material take 1000001 and 1000002 for geometries, 1000003 and 1000004 for
// models, 1000005 for the material, and the first texture and its video get 1000006 and 1000007.
constexpr std::int64_t kIdBase = 1000000;
// Must stay a multiple of 3, because normal_corners breaks lines between whole normals.
constexpr std::size_t kRealsPerLine = 12;
constexpr std::size_t kIntegersPerLine = 24;

void tabs(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth), '\t'); }

void line(std::string& out, int depth, std::string_view text) {
  tabs(out, depth);
  out += text;
  out += '\n';
}

// The values [begin, end) of an array of `per_line` values a line, `value(out, i)` appending
// value i: each but the array's first after its comma, and a line break where a line starts.
template <class Value>
void array_values(std::string& out, int depth, std::size_t begin, std::size_t end,
                  std::size_t per_line, const Value& value) {
  // The index is the one in the whole array, not in the run. A run that begins at value 12 of a
  // 12-a-line array therefore opens with its own comma and line break, and runs laid end to end
  // read as one array.
  for (std::size_t i = begin; i < end; ++i) {
    if (i > 0) {
      out += ',';
      if (i % per_line == 0) {
        out += '\n';
        tabs(out, depth);
      }
    }
    value(out, i);
  }
}

// An array of `count` values, its values made by `values(out, begin, end)`.
template <class Values>
void write_array_with(std::string& out, int depth, std::string_view name, std::size_t count,
                      const Values& values) {
  // Arrays stand at two levels: depth 2 is kept, and any other depth is laid out at 3. The values'
  // continuation lines go one tab deeper.
  const int head = depth == 2 ? 2 : 3;
  tabs(out, head);
  out += name;
  // The count is written before the values exist, so `values` must append exactly `count` of them.
  out += ": *";
  support::append_uint(out, count);
  out += " {\n";
  tabs(out, head + 1);
  out += "a: ";
  values(out, head + 1, count);
  out += '\n';
  line(out, head, "}");
}

// An array of `count` values, `value(out, i)` appending value i.
template <class Value>
void write_array(std::string& out, int depth, std::string_view name, std::size_t count,
                 std::size_t per_line, Value value) {
  write_array_with(out, depth, name, count, [&](std::string& o, int indent, std::size_t n) {
    array_values(o, indent, 0, n, per_line, value);
  });
}

void write_reals(std::string& out, int depth, std::string_view name, std::size_t count,
                 auto value) {
  write_array(out, depth, name, count, kRealsPerLine,
              [&](std::string& o, std::size_t i) { append_fbx_real(o, value(i)); });
}

void write_integers(std::string& out, int depth, std::string_view name, std::size_t count,
                    auto value) {
  write_array(out, depth, name, count, kIntegersPerLine,
              [&](std::string& o, std::size_t i) { support::append_int(o, value(i)); });
}

// The length of a run in whole lines: 12288 reals or 24576 integers.
constexpr std::size_t kLinesPerRun = 1024;

// An array of `count` values in `units` units of count / units values each (a whole number
// of units to a line), its lines made in runs on several threads by `values(text, indent,
// begin, end)` (units [begin, end)) and handed to `take(out, text)` in order on this thread,
// to go after `out`.
template <class Values, class Take>
void write_units_in_runs(std::string& out, int depth, std::string_view name, std::size_t count,
                         std::size_t units, std::size_t per_line, const Values& values,
                         const Take& take) {
  // For normals, 9t values in 3t units are 3 values a unit, so a line of 12 holds 4 units and a
  // run 4096. An empty array has no units and must not reach the division.
  const std::size_t units_per_line = units == 0 ? 1 : per_line / (count / units);
  write_array_with(out, depth, name, count, [&](std::string& o, int indent, std::size_t) {
    support::runs_in_order<std::string>(
        units, kLinesPerRun * units_per_line,
        [&](std::size_t begin, std::size_t end) {
          // Each run fills a string of its own, so the threads share just what `values` reads;
          // joining waits for the ordered step.
          std::string text;
          values(text, indent, begin, end);
          return text;
        },
        [&](std::string& text) {
          take(o, text);
          return true;
        });
  });
}

// An array of `count` values, its lines made in runs on several threads and handed to
// `take(out, text)` in order on this thread, to go after `out`: the same bytes as write_array.
template <class Value, class Take>
void write_array_in_runs(std::string& out, int depth, std::string_view name, std::size_t count,
                         std::size_t per_line, const Value& value, const Take& take) {
  // Here a value is a unit, so `count` is passed for both.
  write_units_in_runs(out, depth, name, count, count, per_line,
                      [&](std::string& text, int indent, std::size_t begin, std::size_t end) {
                        array_values(text, indent, begin, end, per_line, value);
                      },
                      take);
}

// Each vertex's normal as the Normals array writes it, "x,y,z": made once, as a vertex's
// normal is written at every corner of the triangles round it.
class NormalTexts {
 public:
  // The normals [begin, end) of `normals`, after those made so far.
  void add(std::span<const core::Point3> normals, std::size_t begin, std::size_t end) {
    for (std::size_t v = begin; v < end; ++v) {
      const core::Point3& n = normals[v];
      append_fbx_real(text_, n.x);
      text_ += ',';
      append_fbx_real(text_, n.y);
      text_ += ',';
      append_fbx_real(text_, n.z);
      ends_.push_back(text_.size());
    }
  }
  // Another's texts after these.
  void append(const NormalTexts& more) {
    // The other object's ends count from the start of its own text, so they are shifted by the
    // length held before the append.
    const std::size_t base = text_.size();
    text_ += more.text_;
    for (const std::size_t end : more.ends_) ends_.push_back(base + end);
  }
  // The view points into text_ and is good until the next add or append. `v` must be below the
  // number of normals added so far.
  std::string_view of(std::size_t v) const {
    const std::size_t begin = v == 0 ? 0 : ends_[v - 1];
    return std::string_view(text_).substr(begin, ends_[v] - begin);
  }

 private:
  std::string text_;
  // The end offset in text_ of each vertex's text; a text begins where the one before it ends.
  // After "0,0,1" and "1,0,0" this holds 5 and 10, and of(1) is the bytes [5, 10).
  std::vector<std::size_t> ends_;
};

// The Normals array's values of the mesh's corners [begin, end) (corner c the c % 3-th of
// triangle c / 3), three to a corner: as array_values writes them, a line holding four corners.
void normal_corners(std::string& out, int depth, const core::Mesh& mesh,
                    const NormalTexts& normals, std::size_t begin, std::size_t end) {
  static_assert(kRealsPerLine % 3 == 0, "a line holds whole normals");
  for (std::size_t c = begin; c < end; ++c) {
    // Corner c begins at value 3c of the array: corner 4 is value 12 and opens the second line.
    const std::size_t i = 3 * c;
    if (i > 0) {
      out += ',';
      if (i % kRealsPerLine == 0) {
        out += '\n';
        tabs(out, depth);
      }
    }
    // The vertex's finished text is copied for each corner that uses it, so `normals` must cover
    // every vertex the triangles name.
    out += normals.of(mesh.triangles[c / 3][c % 3]);
  }
}

// The texts of a large mesh's normals, made in runs on several threads.
NormalTexts normal_texts_in_runs(const std::vector<core::Point3>& normals) {
  constexpr std::size_t kNormalsPerRun = 4096;
  NormalTexts all;
  support::runs_in_order<NormalTexts>(
      normals.size(), kNormalsPerRun,
      [&](std::size_t begin, std::size_t end) {
        NormalTexts run;
        run.add(normals, begin, end);
        return run;
      },
      [&](NormalTexts& run) {
        // Runs must be joined in vertex order, because of() finds a normal by its vertex index
        // alone.
        all.append(run);
        return true;
      });
  return all;
}

// How many meshes below kLargeMesh triangles a run of the document takes.
constexpr std::size_t kMeshesPerRun = 64;
// A mesh from this many triangles on (the terrain's) has its arrays made in runs of lines, and
// the stop asked between them.
constexpr std::size_t kLargeMesh = 8192;

// Chooses the writer for a mesh: 8191 triangles go with the small meshes, 8192 are written array
// by array.
bool large(const core::Mesh& mesh) { return mesh.triangles.size() >= kLargeMesh; }

// One texture map of one material row. It becomes a Texture and a Video object under the same
// name, the video connected to the texture and the texture to the material.
struct FbxTexture {
  std::string name;  // the file name, "." made "_"
  std::string path;  // "Textures/" and the file name
  // Views a string literal chosen in gather_textures; it names the material property the texture
  // feeds.
  std::string_view property;
  std::int64_t texture_id = 0;
  std::int64_t video_id = 0;
  // The row of the material the texture hangs on, turned into an id when the connections are
  // written.
  std::uint32_t row = 0;
};

// Where the document's text goes at each cut: nowhere (it grows whole), a list of pieces, or
// a sink.
struct FbxCuts {
  // Passed over when a sink is set too, as cut() tests the sink first. The pointers here are
  // borrowed and must outlive the pass.
  std::vector<std::string>* pieces = nullptr;
  support::TextSink* sink = nullptr;
  support::Cancellation* cancellation = nullptr;  // asked after each mesh
  bool refuse_numbers = false;  // a number that is not finite refuses the document
};

// How a pass of the document ended.
enum class FbxEnd : std::uint8_t { Whole, Stopped, Refused };

// The values of a mesh's arrays, by their index in the array.
auto vertex_value(const core::Mesh& mesh) {
  // Value 7 is the y of vertex 2, from 7 / 3 and 7 % 3. The mesh is captured by reference and must
  // outlive the callable.
  return [&mesh](std::size_t i) {
    const core::Point3& p = mesh.positions[i / 3];
    return i % 3 == 0 ? p.x : (i % 3 == 1 ? p.y : p.z);
  };
}
auto polygon_value(const core::Mesh& mesh) {
  return [&mesh](std::size_t i) {
    const auto index_value = static_cast<std::int64_t>(mesh.triangles[i / 3][i % 3]);
    // FBX marks the last corner of a polygon by a negative index. One is added first so that
    // vertex 0 can be marked as well: the triangle 4, 5, 0 is written 4, 5, -1.
    return i % 3 == 2 ? -(index_value + 1) : index_value;
  };
}
auto uv_value(const core::Mesh& mesh) {
  return [&mesh](std::size_t i) {
    const core::Uv& uv = mesh.uvs[i / 2];
    return i % 2 == 0 ? uv.u : uv.v;
  };
}
auto uv_index_value(const core::Mesh& mesh) {
  return [&mesh](std::size_t i) {
    // UVs are held one per vertex, so these are the position indices again, without the mark that
    // ends a polygon.
    return static_cast<std::int64_t>(mesh.triangles[i / 3][i % 3]);
  };
}

// One pass of the document, its text cut into pieces when asked.
class FbxDocument {
 public:
  // Keeps addresses of the meshes, not copies. The creator is escaped here because it is later
  // written between quotes.
  FbxDocument(std::vector<const core::Mesh*> meshes, std::string_view creator, FbxCuts cuts)
      : meshes_(std::move(meshes)), creator_(fbx_escape(creator)), cuts_(cuts) {}

  // Stopped when the cancellation stopped it; Refused, before a byte is written, when numbers
  // are refused and a mesh holds one that is not finite (the first such mesh's in refused()).
  FbxEnd write() {
    constexpr std::size_t kMeshesChecked = 1024;  // meshes a thread checks at once
    // Rounded up, so 1025 meshes make two runs and no meshes make none.
    const std::size_t runs = (meshes_.size() + kMeshesChecked - 1) / kMeshesChecked;
    // One slot a run lets the threads record refusals without a lock. The list is empty when
    // numbers are not refused, so the flag must be tested before a slot is read.
    std::vector<std::optional<core::MeshError>> refusals(cuts_.refuse_numbers ? runs : 0);
    support::run_parallel(runs, [&](std::size_t run) {
      const std::size_t end = std::min(meshes_.size(), (run + 1) * kMeshesChecked);
      for (std::size_t i = run * kMeshesChecked; i < end; ++i) {
        core::require_valid_mesh(*meshes_[i]);
        // Once a run has its first refusal the number check is skipped for its later meshes, while
        // require_valid_mesh still sees each of them.
        if (!cuts_.refuse_numbers || refusals[run]) continue;
        if (auto numbers = core::check_mesh_numbers(*meshes_[i]); !numbers) {
          refusals[run] = std::move(numbers).error();
        }
      }
    });
    // Runs cover ascending ranges of meshes, so the first filled slot belongs to the earliest bad
    // mesh, whichever thread finished first.
    for (std::optional<core::MeshError>& refusal : refusals) {
      if (!refusal) continue;
      refused_ = std::move(refusal);
      return FbxEnd::Refused;
    }
    // Textures are found through the gathered material rows, and the definitions count both lists,
    // so these steps must keep their order.
    gather_materials();
    gather_textures();
    write_head();
    write_definitions();
    cut();
    // Stays in out_ until the next cut, so it goes out ahead of the first mesh.
    line(out_, 0, "Objects:  {");
    for (std::size_t i = 0; i < meshes_.size();) {
      if (large(*meshes_[i])) {
        if (!write_large_mesh(i)) return FbxEnd::Stopped;
        ++i;
        continue;
      }
      // Takes the stretch of small meshes up to the next large one, which keeps the caller's
      // order. Small, small, large, small is written as [0, 2), then mesh 2, then [3, 4).
      std::size_t end = i;
      while (end < meshes_.size() && !large(*meshes_[end])) ++end;
      if (!write_meshes(i, end)) return FbxEnd::Stopped;
      i = end;
    }
    // No cut falls between here and the end of the connections, so materials, textures and
    // connections leave together as the last piece.
    for (std::size_t k = 0; k < materials_.size(); ++k) write_material(k);
    for (const FbxTexture& texture : textures_) write_texture(texture);
    line(out_, 0, "}");
    out_ += '\n';
    write_connections();
    cut();
    return FbxEnd::Whole;
  }

  // Holds the whole document only when there was neither sink nor piece list; otherwise the cuts
  // have emptied it.
  std::string take() { return std::move(out_); }
  // May be called only after write() has returned Refused, since refused_ is empty until then.
  const core::MeshError& refused() const { return *refused_; }

 private:
  std::int64_t geometry_id(std::size_t mesh) const {
    return kIdBase + 1 + static_cast<std::int64_t>(mesh);
  }
  std::int64_t model_id(std::size_t mesh) const {
    return kIdBase + 1 + static_cast<std::int64_t>(meshes_.size() + mesh);
  }
  std::int64_t material_id(std::uint32_t row) const {
    // The place in the sorted list makes the id, not the row number: with two meshes, rows 3 and 7
    // get 1000005 and 1000006.
    const auto found = std::find(materials_.begin(), materials_.end(), row);
    KORVANE_ASSERT(found != materials_.end(), "every material row a mesh uses is listed");
    return kIdBase + 1 +
           static_cast<std::int64_t>(2 * meshes_.size() +
                                     static_cast<std::size_t>(found - materials_.begin()));
  }

  // A mesh's whole text, made elsewhere, after the text so far: as cut() would hand both on.
  void hand_on(std::string& text) {
    // With a sink, the text held so far must leave first to stay ahead of the mesh, whose text
    // then goes out without a copy into out_. Otherwise the two are joined and become a single
    // piece.
    if (cuts_.sink != nullptr) {
      cut();
      cuts_.sink->append(text);
    } else {
      out_ += text;
      cut();
    }
  }

  void cut() {
    if (cuts_.sink != nullptr) {
      cuts_.sink->append(out_);
      out_.clear();
    } else if (cuts_.pieces != nullptr) {
      cuts_.pieces->push_back(std::move(out_));
      // A moved-from string has no promised content, so out_ is set to an empty one before more
      // text is added.
      out_ = std::string();
    }
  }

  void gather_materials() {
    for (const core::Mesh* mesh : meshes_) {
      materials_.insert(materials_.end(), mesh->slots.begin(), mesh->slots.end());
    }
    // unique drops only neighbouring duplicates, so the sort has to come first: slots 7, 3 and 3
    // from two meshes become 3, 7.
    std::stable_sort(materials_.begin(), materials_.end());
    materials_.erase(std::unique(materials_.begin(), materials_.end()), materials_.end());
  }

  void gather_textures() {
    // The first id after two objects a mesh and one a material. It must agree with the arithmetic
    // in material_id, or ids would collide.
    std::int64_t next = kIdBase + 1 + static_cast<std::int64_t>(2 * meshes_.size() +
                                                                 materials_.size());
    for (const std::uint32_t row : materials_) {
      KORVANE_ASSERT(row < core::kMaterialCount, "a material row is a row of the table");
      const auto& texture = core::MATERIALS[row].texture;
      if (!texture) continue;
      for (const core::TextureMap map : texture->maps) {
        // Skipped before an id is drawn, so texture and video ids stay consecutive.
        if (map == core::TextureMap::Rough) continue;
        FbxTexture record;
        std::string file(texture->slug);
        file += '_';
        file += core::texture_map_word(map);
        file += '_';
        file += texture->resolution;
        file += '.';
        file += texture->format;
        record.path = "Textures/" + file;
        // The path was taken above with its dots intact; in the name every dot becomes "_", not
        // just the one before the extension.
        std::replace(file.begin(), file.end(), '.', '_');
        record.name = std::move(file);
        // Whatever map remains that is not Diff is connected as the normal map.
        record.property = map == core::TextureMap::Diff ? "DiffuseColor" : "NormalMap";
        record.texture_id = next++;
        record.video_id = next++;
        record.row = row;
        textures_.push_back(std::move(record));
      }
    }
  }

  void write_head() {
    line(out_, 0, "; FBX 7.4.0 project file");
    line(out_, 0, kSeparator);
    out_ += '\n';
    line(out_, 0, "FBXHeaderExtension:  {");
    line(out_, 1, "FBXHeaderVersion: 1003");
    line(out_, 1, "FBXVersion: 7400");
    // The creation time is constant rather than read from the clock, so it brings no difference
    // between two exports.
    line(out_, 1, "CreationTimeStamp:  {");
    for (const std::string_view field :
         {"Version: 1000", "Year: 1970", "Month: 1", "Day: 1", "Hour: 0", "Minute: 0",
          "Second: 0", "Millisecond: 0"}) {
      line(out_, 2, field);
    }
    line(out_, 1, "}");
    line(out_, 1, "Creator: \"" + creator_ + "\"");
    line(out_, 0, "}");
    line(out_, 0, "GlobalSettings:  {");
    line(out_, 1, "Version: 1000");
    line(out_, 1, "Properties70:  {");
    // Declares Z as up, Y with a negative sign as front, X as the side axis, and a unit of 100
    // centimetres. Positions are written without scaling or axis swaps, so these lines are what
    // tells an importer that they are metres with Z up.
    for (const std::string_view property : {
             R"(P: "UpAxis", "int", "Integer", "",2)",
             R"(P: "UpAxisSign", "int", "Integer", "",1)",
             R"(P: "FrontAxis", "int", "Integer", "",1)",
             R"(P: "FrontAxisSign", "int", "Integer", "",-1)",
             R"(P: "CoordAxis", "int", "Integer", "",0)",
             R"(P: "CoordAxisSign", "int", "Integer", "",1)",
             R"(P: "OriginalUpAxis", "int", "Integer", "",2)",
             R"(P: "OriginalUpAxisSign", "int", "Integer", "",1)",
             R"(P: "UnitScaleFactor", "double", "Number", "",100)",
             R"(P: "OriginalUnitScaleFactor", "double", "Number", "",100)",
         }) {
      line(out_, 2, property);
    }
    line(out_, 1, "}");
    line(out_, 0, "}");
    out_ += '\n';
  }

  void write_object_type(std::string_view type, std::size_t count) {
    tabs(out_, 1);
    out_ += "ObjectType: \"";
    out_ += type;
    out_ += "\" {\n";
    tabs(out_, 2);
    out_ += "Count: ";
    support::append_uint(out_, count);
    out_ += '\n';
    line(out_, 1, "}");
  }

  void write_definitions() {
    const std::size_t n = meshes_.size();
    const std::size_t m = materials_.size();
    const std::size_t t = textures_.size();
    line(out_, 0, "; Object definitions");
    line(out_, 0, kSeparator);
    out_ += '\n';
    line(out_, 0, "Definitions:  {");
    line(out_, 1, "Version: 100");
    tabs(out_, 1);
    out_ += "Count: ";
    // One for the global settings, a geometry and a model for each mesh, one for each material,
    // and a texture and a video for each map. Two meshes, one material and two maps give 1 + 4 + 1
    // + 4 = 10.
    support::append_uint(out_, 1 + 2 * n + m + 2 * t);
    out_ += '\n';
    write_object_type("GlobalSettings", 1);
    // A type with no objects is left out and adds nothing to the total above.
    if (n != 0) {
      write_object_type("Geometry", n);
      write_object_type("Model", n);
    }
    if (m != 0) write_object_type("Material", m);
    if (t != 0) {
      write_object_type("Texture", t);
      write_object_type("Video", t);
    }
    line(out_, 0, "}");
    out_ += '\n';
    line(out_, 0, "; Object properties");
    line(out_, 0, kSeparator);
    out_ += '\n';
  }

  // `{id}, "{prefix}::{name}", "{type}" {` at depth 1.
  static void open_object(std::string& out, std::string_view what, std::int64_t id,
                          std::string_view prefix, std::string_view name, std::string_view type) {
    // `name` goes between quotes as it is, so callers pass it through fbx_escape first. The brace
    // stays open for the caller to close at depth 1.
    tabs(out, 1);
    out += what;
    out += ": ";
    support::append_int(out, id);
    out += ", \"";
    out += prefix;
    out += "::";
    out += name;
    out += "\", \"";
    out += type;
    out += "\" {\n";
  }

  bool asked_to_stop() {
    // Without a cancellation the answer is always no, and the pass runs to its end.
    return cuts_.cancellation != nullptr && cuts_.cancellation->stop_requested();
  }

  // The meshes [begin, end), none of them large, in runs on several threads, each mesh's
  // blocks made by whichever thread makes its run and handed on here in order, a cut and the
  // stop asked after each. False when stopped.
  bool write_meshes(std::size_t begin, std::size_t end) {
    bool stopped = false;
    support::runs_in_order<std::vector<std::string>>(
        end - begin, kMeshesPerRun,
        [&](std::size_t first, std::size_t last) {
          // One string for each mesh, not one for the run, so that the cut and the stop can fall
          // between meshes.
          std::vector<std::string> texts(last - first);
          for (std::size_t k = first; k < last; ++k) {
            std::string& text = texts[k - first];
            const core::Mesh& mesh = *meshes_[begin + k];
            NormalTexts normals;
            {
              // The block frees the normals as soon as their texts are made, before the arrays are
              // built.
              const std::vector<core::Point3> values = mesh.vertex_normals();
              normals.add(values, 0, values.size());
            }
            // The order is fixed: the head leaves the normal layer open, the Normals array fills
            // it, and the UV part begins by closing it.
            write_geometry_head(text, begin + k);
            const std::size_t corners = 3 * mesh.triangles.size();
            write_array_with(text, 3, "Normals", 3 * corners,
                             [&](std::string& o, int indent, std::size_t) {
                               normal_corners(o, indent, mesh, normals, 0, corners);
                             });
            write_geometry_uv(text, mesh);
            write_geometry_tail(text, mesh);
            write_model(text, begin + k);
          }
          return texts;
        },
        [&](std::vector<std::string>& texts) {
          for (std::string& text : texts) {
            hand_on(text);
            // Asked after the mesh is handed on, so a stop here falls between objects and not
            // inside one.
            if (asked_to_stop()) {
              stopped = true;
              return false;
            }
          }
          return true;
        });
    return !stopped;
  }

  // Between the arrays of a large mesh: its text so far handed on, and the stop asked.
  bool stopped_within() {
    // Without a cancellation there is no cut either, which keeps a large mesh in a single piece
    // for fbx_document_pieces.
    if (cuts_.cancellation == nullptr) return false;
    cut();
    return cuts_.cancellation->stop_requested_now();
  }

  // A large mesh, each array's lines made in runs on several threads. False when stopped
  // within it.
  bool write_large_mesh(std::size_t index) {
    // Lays out the same blocks in the same order as write_geometry_head, write_geometry_uv and
    // write_geometry_tail do for a small mesh. A change to the layout must be made on both paths,
    // or a mesh's form would depend on its size.
    const core::Mesh& mesh = *meshes_[index];
    const std::size_t n = mesh.positions.size();
    const std::size_t t = mesh.triangles.size();
    // Long arrays go on to the sink as they come; pieces are cut only where one thread cuts.
    const auto flush = [this](std::string& out, std::string& text) {
      if (cuts_.sink != nullptr) {
        // The calls below pass out_ as `out`, so this cut sends the array's opening ahead of its
        // first run.
        cut();
        cuts_.sink->append(text);
      } else {
        out += text;
      }
    };
    // Turns a callable that returns value i into one that appends it, the form the array writers
    // take.
    const auto real = [](auto value) {
      return [value](std::string& o, std::size_t i) { append_fbx_real(o, value(i)); };
    };
    const auto integer = [](auto value) {
      return [value](std::string& o, std::size_t i) { support::append_int(o, value(i)); };
    };
    open_object(out_, "Geometry", geometry_id(index), "Geometry", fbx_escape(mesh.name), "Mesh");
    write_array_in_runs(out_, 2, "Vertices", 3 * n, kRealsPerLine, real(vertex_value(mesh)),
                        flush);
    // A stop here leaves the geometry unfinished in what was already handed on; the caller learns
    // of it through the Stopped result.
    if (stopped_within()) return false;
    write_array_in_runs(out_, 2, "PolygonVertexIndex", 3 * t, kIntegersPerLine,
                        integer(polygon_value(mesh)), flush);
    if (stopped_within()) return false;
    write_normal_layer_head(out_);
    {
      const NormalTexts normals = normal_texts_in_runs(mesh.vertex_normals());
      // The unit is a corner of three values, so no run splits a normal. With 8192 triangles there
      // are 73728 values in 24576 corners, made in 6 runs. The texts are freed with this block,
      // before the UVs are written.
      write_units_in_runs(out_, 3, "Normals", 9 * t, 3 * t, kRealsPerLine,
                          [&](std::string& text, int indent, std::size_t begin, std::size_t end) {
                            normal_corners(text, indent, mesh, normals, begin, end);
                          },
                          flush);
    }
    if (stopped_within()) return false;
    write_uv_layer_head(out_);
    write_array_in_runs(out_, 3, "UV", 2 * n, kRealsPerLine, real(uv_value(mesh)), flush);
    write_array_in_runs(out_, 3, "UVIndex", 3 * t, kIntegersPerLine, integer(uv_index_value(mesh)),
                        flush);
    if (stopped_within()) return false;
    write_geometry_tail(out_, mesh);
    write_model(out_, index);
    cut();
    return !asked_to_stop();
  }

  // The geometry's opening, its vertices and polygons, and the normal layer's head.
  void write_geometry_head(std::string& out, std::size_t index) const {
    const core::Mesh& mesh = *meshes_[index];
    open_object(out, "Geometry", geometry_id(index), "Geometry", fbx_escape(mesh.name), "Mesh");
    write_reals(out, 2, "Vertices", 3 * mesh.positions.size(), vertex_value(mesh));
    write_integers(out, 2, "PolygonVertexIndex", 3 * mesh.triangles.size(), polygon_value(mesh));
    write_normal_layer_head(out);
  }

  static void write_normal_layer_head(std::string& out) {
    line(out, 2, "GeometryVersion: 124");
    line(out, 2, "LayerElementNormal: 0 {");
    line(out, 3, "Version: 101");
    line(out, 3, "Name: \"\"");
    // One normal for each triangle corner, in corner order and with no index array, which is why
    // shared vertices have their normals repeated.
    line(out, 3, "MappingInformationType: \"ByPolygonVertex\"");
    line(out, 3, "ReferenceInformationType: \"Direct\"");
  }

  static void write_uv_layer_head(std::string& out) {
    // Closes the normal layer that write_normal_layer_head left open.
    line(out, 2, "}");
    line(out, 2, "LayerElementUV: 0 {");
    line(out, 3, "Version: 101");
    line(out, 3, "Name: \"UVMap\"");
    line(out, 3, "MappingInformationType: \"ByPolygonVertex\"");
    // UVs are stored once a vertex and reached through UVIndex, unlike the normals.
    line(out, 3, "ReferenceInformationType: \"IndexToDirect\"");
  }

  // The normal layer's end and the UV layer.
  static void write_geometry_uv(std::string& out, const core::Mesh& mesh) {
    write_uv_layer_head(out);
    write_reals(out, 3, "UV", 2 * mesh.positions.size(), uv_value(mesh));
    write_integers(out, 3, "UVIndex", 3 * mesh.triangles.size(), uv_index_value(mesh));
  }

  // The UV layer's end, the material layer, the layer list and the geometry's end.
  static void write_geometry_tail(std::string& out, const core::Mesh& mesh) {
    line(out, 2, "}");
    line(out, 2, "LayerElementMaterial: 0 {");
    line(out, 3, "Version: 101");
    line(out, 3, "Name: \"\"");
    const std::vector<std::uint32_t>& slots = mesh.triangle_slot;
    // One value is enough when the mesh has a single slot, fewer than two triangles, or the same
    // slot throughout. Slots 1, 1, 1 are written as a single 1 under AllSame; 0, 1, 0 are written
    // in full under ByPolygon.
    const bool all_same = mesh.slots.size() == 1 || slots.size() < 2 ||
                          std::all_of(slots.begin(), slots.end(),
                                      [&](std::uint32_t s) { return s == slots.front(); });
    line(out, 3,
         all_same ? R"(MappingInformationType: "AllSame")" : R"(MappingInformationType: "ByPolygon")");
    line(out, 3, "ReferenceInformationType: \"IndexToDirect\"");
    if (all_same) {
      write_integers(out, 3, "Materials", 1, [&](std::size_t) {
        // A mesh without triangles has no slot to read, so it names slot 0.
        return static_cast<std::int64_t>(slots.empty() ? 0 : slots.front());
      });
    } else {
      write_integers(out, 3, "Materials", slots.size(),
                     [&](std::size_t i) { return static_cast<std::int64_t>(slots[i]); });
    }
    line(out, 2, "}");
    line(out, 2, "Layer: 0 {");
    line(out, 3, "Version: 100");
    // Ties the three layer elements into layer 0; the typed index 0 matches the 0 in each
    // element's heading above.
    for (const std::string_view type :
         {"LayerElementNormal", "LayerElementUV", "LayerElementMaterial"}) {
      line(out, 3, "LayerElement:  {");
      tabs(out, 4);
      out += "Type: \"";
      out += type;
      out += "\"\n";
      line(out, 4, "TypedIndex: 0");
      line(out, 3, "}");
    }
    line(out, 2, "}");
    line(out, 1, "}");
  }

  void write_model(std::string& out, std::size_t index) const {
    open_object(out, "Model", model_id(index), "Model", fbx_escape(meshes_[index]->name), "Mesh");
    line(out, 2, "Version: 232");
    line(out, 2, "Properties70:  {");
    // The transform is the identity, so the vertex coordinates alone place the mesh.
    line(out, 3, R"(P: "Lcl Translation", "Lcl Translation", "", "A",0,0,0)");
    line(out, 3, R"(P: "Lcl Rotation", "Lcl Rotation", "", "A",0,0,0)");
    line(out, 3, R"(P: "Lcl Scaling", "Lcl Scaling", "", "A",1,1,1)");
    line(out, 3, R"(P: "DefaultAttributeIndex", "int", "Integer", "",0)");
    line(out, 2, "}");
    line(out, 2, "Shading: T");
    line(out, 2, "Culling: \"CullingOff\"");
    line(out, 1, "}");
  }

  void write_material(std::size_t k) {
    // `k` is a place in materials_, while `row` indexes the material table and gives the id.
    const std::uint32_t row = materials_[k];
    const core::MaterialSpec& spec = core::MATERIALS[row];
    open_object(out_, "Material", material_id(row), "Material", fbx_escape(spec.name), "");
    line(out_, 2, "Version: 102");
    line(out_, 2, "ShadingModel: \"phong\"");
    line(out_, 2, "MultiLayer: 0");
    line(out_, 2, "Properties70:  {");
    tabs(out_, 3);
    out_ += R"(P: "DiffuseColor", "Color", "", "A",)";
    append_fbx_real(out_, spec.colour.r);
    out_ += ',';
    append_fbx_real(out_, spec.colour.g);
    out_ += ',';
    append_fbx_real(out_, spec.colour.b);
    out_ += '\n';
    tabs(out_, 3);
    out_ += R"(P: "ShininessExponent", "Number", "", "A",)";
    append_fbx_real(out_, fbx_shininess(spec.roughness));
    out_ += '\n';
    line(out_, 3, R"(P: "SpecularColor", "Color", "", "A",0.1,0.1,0.1)");
    line(out_, 2, "}");
    line(out_, 1, "}");
  }

  void write_texture(const FbxTexture& texture) {
    const std::string name = fbx_escape(texture.name);
    const std::string path = fbx_escape(texture.path);
    open_object(out_, "Texture", texture.texture_id, "Texture", name, "");
    line(out_, 2, "Type: \"TextureVideoClip\"");
    line(out_, 2, "Version: 202");
    line(out_, 2, "TextureName: \"Texture::" + name + "\"");
    line(out_, 2, "Properties70:  {");
    // Must match the name write_uv_layer_head gives the UV layer, or the texture would refer to a
    // set the meshes lack.
    line(out_, 3, R"(P: "UVSet", "KString", "", "", "UVMap")");
    line(out_, 3, R"(P: "UseMaterial", "bool", "", "",1)");
    line(out_, 2, "}");
    line(out_, 2, "Media: \"Video::" + name + "\"");
    // Both entries hold the same relative path, so no folder of the exporting machine enters the
    // document.
    line(out_, 2, "FileName: \"" + path + "\"");
    line(out_, 2, "RelativeFilename: \"" + path + "\"");
    line(out_, 2, "ModelUVTranslation: 0,0");
    line(out_, 2, "ModelUVScaling: 1,1");
    line(out_, 2, "Texture_Alpha_Source: \"None\"");
    line(out_, 2, "Cropping: 0,0,0,0");
    line(out_, 1, "}");
    open_object(out_, "Video", texture.video_id, "Video", name, "Clip");
    line(out_, 2, "Type: \"Clip\"");
    line(out_, 2, "Properties70:  {");
    line(out_, 3, R"(P: "Path", "KString", "XRefUrl", "", ")" + path + "\"");
    line(out_, 2, "}");
    line(out_, 2, "UseMipMap: 0");
    line(out_, 2, "Filename: \"" + path + "\"");
    line(out_, 2, "RelativeFilename: \"" + path + "\"");
    line(out_, 1, "}");
  }

  // `C: "{kind}",{child},{parent}` at depth 1, without its line feed.
  void connection(std::string_view kind, std::int64_t child, std::int64_t parent) {
    tabs(out_, 1);
    out_ += "C: \"";
    out_ += kind;
    out_ += "\",";
    support::append_int(out_, child);
    out_ += ',';
    support::append_int(out_, parent);
  }

  void write_connections() {
    line(out_, 0, "; Object connections");
    line(out_, 0, kSeparator);
    out_ += '\n';
    line(out_, 0, "Connections:  {");
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
      // Parent 0 is the scene's root, so the models stand side by side under it.
      connection("OO", model_id(i), 0);
      out_ += '\n';
      connection("OO", geometry_id(i), model_id(i));
      out_ += '\n';
      // Kept in slot order, unsorted, because the geometry's Materials array numbers a model's
      // materials by the order of their connections.
      for (const std::uint32_t row : meshes_[i]->slots) {
        connection("OO", material_id(row), model_id(i));
        out_ += '\n';
      }
    }
    for (const FbxTexture& texture : textures_) {
      // An "OP" connection goes to a property of the parent, whose name follows on the same line;
      // this is why connection() leaves the line open.
      connection("OP", texture.texture_id, material_id(texture.row));
      out_ += ", \"";
      out_ += texture.property;
      out_ += "\"\n";
      connection("OO", texture.video_id, texture.texture_id);
      out_ += '\n';
    }
    line(out_, 0, "}");
  }

  std::vector<const core::Mesh*> meshes_;
  std::string creator_;
  FbxCuts cuts_;
  // The text made since the last cut.
  std::string out_;
  std::vector<std::uint32_t> materials_;  // rows ascending, once each
  std::vector<FbxTexture> textures_;
  std::optional<core::MeshError> refused_;
};

}  // namespace

// The result points into the span's storage and is good only as long as that stays in place.
std::vector<const core::Mesh*> mesh_addresses(std::span<const core::Mesh> meshes) {
  std::vector<const core::Mesh*> out;
  out.reserve(meshes.size());
  for (const core::Mesh& mesh : meshes) out.push_back(&mesh);
  return out;
}

std::string fbx_document(std::span<const core::Mesh> meshes, std::string_view creator) {
  FbxDocument document(mesh_addresses(meshes), creator, {});
  // With default cuts the pass can be neither stopped nor refused, so its result carries no news.
  // Numbers that are not finite are written as 0.
  document.write();
  return document.take();
}

std::vector<std::string> fbx_document_pieces(std::span<const core::Mesh> meshes,
                                             std::string_view creator) {
  std::vector<std::string> pieces;
  // One piece for the head and definitions, one a mesh, and one for the rest: three meshes make
  // five pieces. Joined in order they are the text of fbx_document.
  FbxDocument(mesh_addresses(meshes), creator, {.pieces = &pieces}).write();
  return pieces;
}

support::Result<void, exports::ExportError> write_fbx_document(
    support::TextSink& out, std::string_view file, std::span<const core::Mesh* const> meshes,
    std::string_view creator, support::Cancellation* cancellation) {
  // Refusing numbers here means that a bad mesh is reported before the sink gets a byte, where the
  // in-memory forms would write 0.
  FbxDocument document(std::vector<const core::Mesh*>(meshes.begin(), meshes.end()), creator,
                       {.sink = &out, .cancellation = cancellation, .refuse_numbers = true});
  switch (document.write()) {
    case FbxEnd::Whole:
      return {};
    case FbxEnd::Stopped:
      return support::fail(exports::ExportError::stopped());
    case FbxEnd::Refused:
      break;
  }
  // Only the Refused case leaves the switch, so refused() has an error to give.
  return support::fail(mesh_number_refusal(file, document.refused()));
}

void append_fbx_real(std::string& out, double value) {
  // "nan" or "inf" would not read as a number in the file, so 0 stands in.
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  // `out` may already hold text, so the sign check below must look at this number alone.
  const std::size_t start = out.size();
  support::append_fixed(out, value, 6);
  // Six decimals always stand after a point: drop the zeros that end them, then the point.
  while (out.back() == '0') out.pop_back();
  // The point ends the removal of zeros, so 100.000000 becomes "100." and then "100", not "1";
  // 12.500000 becomes "12.5".
  if (out.back() == '.') out.pop_back();
  // A tiny negative such as -0.0000001 rounds to -0.000000 and is trimmed to "-0", which is
  // written as plain 0.
  if (std::string_view(out).substr(start) == "-0") out.replace(start, 2, "0");
}

std::string fbx_real(double value) {
  std::string out;
  append_fbx_real(out, value);
  return out;
}

double fbx_shininess(double roughness) {
  // Roughness 0.25 gives 75. From 0.98 upwards the floor of 2 holds, and values outside 0 to 1 are
  // clamped first.
  return std::max(2.0, 100.0 * (1.0 - std::clamp(roughness, 0.0, 1.0)));
}

std::string fbx_escape(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // These characters would end a quoted value or its line early. Each becomes one "_", so the
    // length stays the same.
    if (c == '\n' || c == '\r' || c == '"') c = '_';
  }
  return out;
}

void fbx_real_array(std::string& out, int depth, std::string_view name,
                    std::span<const double> values) {
  // Values that are not finite become 0 here without a refusal, as append_fbx_real decides.
  write_reals(out, depth, name, values.size(), [&](std::size_t i) { return values[i]; });
}

void fbx_int_array(std::string& out, int depth, std::string_view name,
                   std::span<const std::int64_t> values) {
  write_integers(out, depth, name, values.size(), [&](std::size_t i) { return values[i]; });
}

}  // namespace korvane::carla
