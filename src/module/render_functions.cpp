// The module's render functions: an export on disk drawn as an SVG document (render_frame.hpp).
#include <string>
#include <string_view>

#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/parquet_source.hpp"
#include "module/render_frame.hpp"
#include "viewer/carla_drawing.hpp"
#include "viewer/clipgt_drawing.hpp"
#include "viewer/gpudrive_drawing.hpp"
#include "viewer/opendrive_drawing.hpp"
#include "viewer/sumo_drawing.hpp"
#include "viewer/svg_writer.hpp"
#include "viewer/viewer_files.hpp"

namespace korvane::module {

namespace {

// Brings the two ways of feeding a viewer to one result type, so that `render` has a single
// failure to convert, whether the reading or the drawing failed.
support::Result<viewer::Drawing, viewer::ViewerError> draw(std::string_view path,
                                                           RenderSource source, Viewer viewer) {
  if (source == RenderSource::Directory) return viewer(path);
  KORVANE_TRY_ASSIGN(const std::string text, viewer::read_text_file(path));
  // The viewer gets a view of the local `text`, which is destroyed on return, so a Drawing must
  // own whatever it keeps of the file.
  return viewer(text);
}

}  // namespace

bind::PyResult render(std::string_view path, RenderSource source, Viewer viewer) {
  // On failure the macro returns early, so write_svg is reached with a complete drawing and no
  // partial document goes back to Python.
  KORVANE_TRY_ASSIGN(const viewer::Drawing drawing, draw(path, source, viewer));
  return bind::to_python(viewer::write_svg(drawing));
}

namespace {

using bind::arg;

// The name and argument here are what Python sees, whatever the C++ function is called. The table
// has to agree with the function's parameters: one bind::Path for one std::string.
constexpr auto kRenderOpenDrive = bind::signature("render_opendrive", arg<bind::Path>("path"));

bind::PyResult render_opendrive(std::string path) {
  return render(path, RenderSource::FileText, &viewer::opendrive_drawing);
}

constexpr auto kRenderSumo = bind::signature("render_sumo", arg<bind::Path>("directory"));

// Both kinds of viewer take a string_view, so pairing this one with FileText would still compile
// and hand it a file's contents where it expects a directory name. The pairing has to be kept
// right by hand.
bind::PyResult render_sumo(std::string directory) {
  return render(directory, RenderSource::Directory, &viewer::sumo_drawing);
}

constexpr auto kRenderClipgt = bind::signature("render_clipgt", arg<bind::Path>("directory"));

// The layers are decoded through pyarrow, which is imported at the first one.
bind::PyResult render_clipgt(std::string directory) {
  // Declared ahead of the drawing and kept to the end of the function, because it is needed again
  // after a failure to supply the error.
  PyArrowParquetSource source;
  // The second argument does not fit the `Viewer` pointer type, so this function carries out the
  // steps of `render` itself. A change to how `render` writes its result has to be repeated here.
  auto drawing = viewer::clipgt_drawing(directory, source);
  // The source turns the ViewerError into the Python error, in place of the plain conversion the
  // other render functions get.
  if (!drawing) return support::fail(source.error_of(drawing.error()));
  return bind::to_python(viewer::write_svg(*drawing));
}

constexpr auto kRenderGpudrive = bind::signature("render_gpudrive", arg<bind::Path>("path"));

bind::PyResult render_gpudrive(std::string path) {
  return render(path, RenderSource::FileText, &viewer::gpudrive_drawing);
}

constexpr auto kRenderCarla = bind::signature("render_carla", arg<bind::Path>("path"));

bind::PyResult render_carla(std::string path) {
  return render(path, RenderSource::FileText, &viewer::carla_drawing);
}

}  // namespace

// The group at the end of the file takes the address of each of these method objects, so they need
// static storage duration, and a new one has to be added to that list to be registered.
const bind::Method render_opendrive_function =
    bind::function<render_opendrive, kRenderOpenDrive>(
        bind::returns("str"),
        "Draws the OpenDRIVE file at `path` — the one `export_opendrive` wrote, or any other.\n"
        "\n"
        "Lanes, centre lines, edges and road marks are evaluated from the file's own reference\n"
        "lines and width polynomials, so the picture shows what a reader of the file finds.");

const bind::Method render_sumo_function = bind::function<render_sumo, kRenderSumo>(
    bind::returns("str"),
    "Draws the SUMO plain-XML network in `directory` — the one `export_sumo` wrote.");

const bind::Method render_clipgt_function = bind::function<render_clipgt, kRenderClipgt>(
    bind::returns("str"),
    "Draws the ClipGT clip in `directory` — the one `export_clipgt` wrote.");

const bind::Method render_gpudrive_function = bind::function<render_gpudrive, kRenderGpudrive>(
    bind::returns("str"),
    "Draws the GPUDrive scene at `path` — the one `export_gpudrive` wrote.");

const bind::Method render_carla_function = bind::function<render_carla, kRenderCarla>(
    bind::returns("str"),
    "Draws the FBX at `path` — the one `export_carla` wrote.\n"
    "\n"
    "Coloured by the semantic class CARLA will give each mesh, worked out from the\n"
    "mesh's *name* by the same substring match CARLA's own import uses. So a mesh drawn\n"
    "in the wrong colour is one that will segment wrongly in the simulator, and the\n"
    "picture is the only place that is visible before the map is loaded.");

// Registered with the module's functions (module/classes.hpp).
const bind::MethodGroup registered(module_functions, {&render_opendrive_function,
                                                      &render_sumo_function,
                                                      &render_clipgt_function,
                                                      &render_gpudrive_function,
                                                      &render_carla_function});

}  // namespace korvane::module
