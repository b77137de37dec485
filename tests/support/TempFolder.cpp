/*
 * Makes a uniquely named folder when the object is built and deletes it with its contents at the
 * end, and offers small helpers to write and read whole files byte for byte.
 */
#include "support/TempFolder.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <system_error>

namespace rask::testing {

TempFolder::TempFolder(std::string_view prefix) {
  // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards and
  // has to be writable.
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string TempFolder::File(std::string_view name) const { return (path / name).string(); }

std::filesystem::path TempFolder::Write(std::string_view name, std::string_view text) const {
  const std::filesystem::path file = path / name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace rask::testing
