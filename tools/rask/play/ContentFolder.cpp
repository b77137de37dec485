/*
 * Tests candidate folders in turn for a regular GameData.json and returns the first that has it,
 * else a NotFound error. A folder named by the environment settles the search, even when it fails
 * the test.
 */
#include "tools/rask/play/ContentFolder.h"

#include <cstdlib>
#include <system_error>

namespace rask::play {

namespace {

bool HoldsGameData(const std::filesystem::path& folder) {
  // The error_code form turns a filesystem error into false instead of an exception.
  std::error_code error;
  return std::filesystem::is_regular_file(folder / "GameData.json", error);
}

}  // namespace

Result<std::filesystem::path> FindContentFolder() {
  if (const char* named = std::getenv("RASK_CONTENT_DIR"); named != nullptr && *named != '\0') {
    if (HoldsGameData(named)) return std::filesystem::path(named);
    return MakeError(ErrorCode::NotFound,
                     std::string("RASK_CONTENT_DIR=") + named + " holds no GameData.json");
  }
  std::error_code error;
  const auto here = std::filesystem::current_path(error);
  if (!error && HoldsGameData(here / "content")) return here / "content";
  auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  // Starting from /src/build/bin, this tries content there, then in /src/build, then in /src.
  for (int up = 0; !error && up < 8 && !folder.empty(); ++up) {
    if (HoldsGameData(folder / "content")) return folder / "content";
    // The root is its own parent.
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return MakeError(ErrorCode::NotFound,
                   "cannot find the game data (content/GameData.json): run rask from the source "
                   "folder or set RASK_CONTENT_DIR");
}

}  // namespace rask::play
