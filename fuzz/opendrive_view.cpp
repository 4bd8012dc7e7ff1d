// libFuzzer target: any bytes as an OpenDRIVE file drawn by the OpenDRIVE viewer and written as
// SVG. A draw either gives a drawing or a ViewerError with a display; a crash, a sanitizer
// report, an internal fault or a timeout (work the viewer's bounds should have refused) is a
// finding, which becomes a case of tests/native/viewer/opendrive_drawing_test.cpp.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/opendrive_drawing.hpp"
#include "viewer/svg_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto drawing = korvane::viewer::opendrive_drawing(text);
  if (drawing.ok()) {
    (void)korvane::viewer::write_svg(drawing.value());
  } else {
    (void)drawing.error().message();
  }
  return 0;
}
