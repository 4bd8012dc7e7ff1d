#include "carla/package_files.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "support/file_io.hpp"

namespace korvane::carla {

support::Result<void, CarlaError> write_package_file(std::string_view path,
                                                     std::string_view bytes) {
  auto written = support::write_whole_file(path, bytes);
  if (!written) return support::fail(CarlaError::message_text(written.error().message(path)));
  return {};
}

support::Result<void, CarlaError> write_package_file(std::string_view path,
                                                     const std::vector<std::string>& pieces) {
  auto written = support::write_whole_file(path, pieces);
  if (!written) return support::fail(CarlaError::message_text(written.error().message(path)));
  return {};
}

support::Result<void, CarlaError> make_executable(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) {
    return support::fail(CarlaError::message_text("file name contained an unexpected NUL byte"));
  }
  const std::string terminated(path);
  struct stat status {};
  if (::stat(terminated.c_str(), &status) != 0 ||
      ::chmod(terminated.c_str(), (status.st_mode & 07777) | 0111) != 0) {
    return support::fail(CarlaError::message_text(support::os_error_text(errno)));
  }
  return {};
}

std::string package_relative_path(std::string_view folder, std::string_view file) {
  std::string out = "./";
  out += folder;
  out += '/';
  out += file;
  return out;
}

}  // namespace korvane::carla
