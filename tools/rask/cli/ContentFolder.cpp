#include "tools/rask/cli/ContentFolder.h"

#include <system_error>

namespace rask::cli {

namespace {

bool HoldsGameData(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_regular_file(folder / "GameData.json", error);
}

// A folder someone named, `as` they named it ("--content-dir DIR"): it has to be right.
Result<std::filesystem::path> Named(const std::filesystem::path& folder, const std::string& as) {
  if (HoldsGameData(folder)) return folder;
  return MakeError(ErrorCode::NotFound, as + " holds no game data (GameData.json)");
}

}  // namespace

ContentSearch ThisProgramsSearch(std::optional<std::filesystem::path> given, EnvironmentReader environment) {
  ContentSearch search{std::move(given), std::move(environment), {}, RASK_SOURCE_DIR "/content"};
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) search.ProgramFolder = program.parent_path();
  return search;
}

Result<std::filesystem::path> FindContentFolder(const ContentSearch& search) {
  if (search.Given) return Named(*search.Given, "--content-dir " + search.Given->string());
  if (const std::string named = Variable(search.Environment, "RASK_CONTENT_DIR"); !named.empty()) {
    return Named(named, "RASK_CONTENT_DIR=" + named);
  }
  std::string lookedIn;
  for (const auto& candidate :
       {search.ProgramFolder.empty() ? std::filesystem::path()
                                     : search.ProgramFolder / ".." / "share" / "rask" / "content",
        search.SourceFolder}) {
    if (candidate.empty()) continue;
    const auto folder = candidate.lexically_normal();
    if (HoldsGameData(folder)) return folder;
    lookedIn += (lookedIn.empty() ? "" : ", ") + folder.string();
  }
  return MakeError(ErrorCode::NotFound,
                   "cannot find the game data (GameData.json): give --content-dir DIR or set "
                   "RASK_CONTENT_DIR (looked in " +
                       (lookedIn.empty() ? std::string("no folder") : lookedIn) + ")");
}

Result<std::filesystem::path> FindContentFolder() {
  return FindContentFolder(ThisProgramsSearch(std::nullopt, ProcessEnvironment()));
}

}  // namespace rask::cli
