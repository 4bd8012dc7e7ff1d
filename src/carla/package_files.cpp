/*
 * Joins folder and file with a slash behind "./", without normalising either part.
 */
#include "carla/package_files.hpp"

namespace korvane::carla {

std::string package_relative_path(std::string_view folder, std::string_view file) {
  std::string out = "./";
  out += folder;
  out += '/';
  out += file;
  return out;
}

}  // namespace korvane::carla
