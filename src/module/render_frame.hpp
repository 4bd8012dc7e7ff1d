// The frame every render_* module function stands on: the argument converted with os.fspath
// (bind::Path: a str, or an os.PathLike giving one; bytes and anything else are TypeError naming
// the argument), then either the file read whole as UTF-8 text (viewer::read_text_file) and
// its text given to the viewer, or the directory given to the viewer as it is; the viewer's
// ViewerError becomes RuntimeError with its sentence (module/errors.hpp), and the drawing is
// returned as the SVG text of viewer::write_svg in a new str. The interpreter lock is held
// throughout, reading and drawing included; nothing is kept between calls.
//
// A render function is one declaration in render_functions.cpp, added to the group that file
// registers (its place among the module functions is in module.cpp's list of names):
//
//   constexpr auto kRenderCarla = bind::signature("render_carla", bind::arg<bind::Path>("path"));
//   const bind::Method render_carla_function =
//       render_function<kRenderCarla, RenderSource::FileText, &viewer::carla_drawing>(
//           "Draws the FBX at `path` ...");
//
// The viewer is a function (std::string_view) -> support::Result<viewer::Drawing,
// viewer::ViewerError> of the file's text (RenderSource::FileText) or of the directory
// (RenderSource::Directory). A docstring of "" leaves the signature line alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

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

template <RenderSource Source, Viewer View>
bind::PyResult render_body(std::string path) {
  return render(path, Source, View);
}

// A module function of one path argument, named as Sig names it.
template <const auto& Sig, RenderSource Source, Viewer View>
bind::Method render_function(const char* doc) {
  static_assert(std::remove_cvref_t<decltype(Sig)>::size == 1, "one argument: the path");
  return bind::function<&render_body<Source, View>, Sig>(bind::returns("str"), doc);
}

}  // namespace korvane::module
