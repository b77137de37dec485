#pragma once
// A fresh folder of a test's own under the system's temporary folder, made
// unique by mkdtemp so that parallel tests and runs never share one, and
// removed with everything in it when the object goes (also when the test
// fails half-way).

#include <filesystem>
#include <string>
#include <string_view>

namespace rask::testing {

class TempFolder {
 public:
  // The folder's name starts with prefix. Path() is empty when it could not be made.
  explicit TempFolder(std::string_view prefix = "rask-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path; }
  // Path() / name, as text.
  std::string File(std::string_view name) const;
  // Writes text to the file name in the folder and returns its path.
  std::filesystem::path Write(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path path;
};

// The whole file, or "" when it cannot be read.
std::string ReadText(const std::filesystem::path& file);

}  // namespace rask::testing
