// libFuzzer target: any bytes as an ASCII FBX document. A read gives nodes or a ViewerError with
// its display; the nodes give meshes, and every mesh its plan shapes. A crash, a sanitizer
// report, a timeout or an exception out of here is a finding, which becomes a case of
// tests/native/viewer/fbx_reader_test.cpp.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/fbx_meshes.hpp"
#include "viewer/fbx_nodes.hpp"
#include "viewer/mesh_plan_shapes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t position = 0;
  const auto nodes = korvane::viewer::parse_fbx_nodes(text, position, 0);
  if (!nodes) {
    (void)nodes.error().message();
    return 0;
  }
  for (const auto& mesh : korvane::viewer::fbx_meshes(*nodes)) {
    (void)korvane::viewer::mesh_plan_shapes(mesh);
  }
  return 0;
}
