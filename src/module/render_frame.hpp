// The frame every render_* module function stands on: the argument converted with os.fspath
// (bind::Path: a str, or an os.PathLike giving one; bytes and anything else are TypeError naming
// the argument), then either the file read whole as UTF-8 text (viewer::read_text_file) and
// its text given to the viewer, or the directory given to the viewer as it is; the viewer's
// ViewerError becomes RuntimeError with its sentence (module/errors.hpp), and the drawing is
// returned as the SVG text of viewer::write_svg in a new str. The interpreter lock is held
// throughout, reading and drawing included; nothing is kept between calls.
//
// A render function is a body of one line, its signature table and its declaration in
// render_functions.cpp, added to the group that file registers; its place among the module
// functions is in module.cpp's list of names:
//
//   constexpr auto kRenderCarla = bind::signature("render_carla", bind::arg<bind::Path>("path"));
//   bind::PyResult render_carla(std::string path) {
//     return render(path, RenderSource::FileText, &viewer::carla_drawing);
//   }
//   const bind::Method render_carla_function = bind::function<render_carla, kRenderCarla>(
//       bind::returns("str"), "Draws the FBX at `path` ...");
//
// The viewer is a function (std::string_view) -> support::Result<viewer::Drawing,
// viewer::ViewerError> of the file's text (RenderSource::FileText) or of the directory
// (RenderSource::Directory). A docstring of "" leaves the signature line alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "module/bind/bind.hpp"
#include "support/result.hpp"
#include "viewer/drawing.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::module {

enum class RenderSource : std::uint8_t {
  FileText,   // the viewer reads the file's whole text
  Directory,  // the viewer finds and reads the directory's files itself
};

using Viewer = support::Result<viewer::Drawing, viewer::ViewerError> (*)(std::string_view);

// The SVG document of the viewer's drawing of `path`.
bind::PyResult render(std::string_view path, RenderSource source, Viewer viewer);

}  // namespace korvane::module
