// libFuzzer target: any bytes as an OpenDRIVE document. A read either gives a map or an
// error with a display; a crash, a sanitizer report or an internal fault (an exception out
// of here) is a finding, which becomes a case of tests/native/opendrive/read/.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "opendrive/read/read_opendrive_document.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = korvane::opendrive::read_opendrive_document(
      text, korvane::opendrive::ReadOptions{});
  if (!read.ok()) (void)read.error().message();
  return 0;
}
