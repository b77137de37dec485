/*
 * Finds the folders of the game data and of the web console's files by testing candidates for one
 * marker file, GameData.json or console.css. A folder that the user named is tested alone and its
 * failure ends the search, while the built-in places are tried in turn and the first match wins.
 * ThisProgramsSearch gathers the inputs and FindContentFolder only consumes them, so a caller can
 * supply a search of its own.
 */
#include "tools/rask/cli/ContentFolder.h"

#include <system_error>
#include <vector>

namespace rask::cli {

namespace {

// The error_code form makes a missing or unreadable folder count as false instead of throwing.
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
  // If the link cannot be read, ProgramFolder stays empty and the installed folder drops out of
  // the search.
  if (!error) search.ProgramFolder = program.parent_path();
  return search;
}

Result<std::filesystem::path> FindContentFolder(const ContentSearch& search) {
  if (search.Given) return Named(*search.Given, "--content-dir " + search.Given->string());
  // A variable set to nothing counts as unset, because Variable returns an empty string for both.
  if (const std::string named = Variable(search.Environment, "RASK_CONTENT_DIR"); !named.empty()) {
    return Named(named, "RASK_CONTENT_DIR=" + named);
  }
  std::string lookedIn;
  // An empty ProgramFolder must yield an empty candidate: joined with ".." it would become a path
  // relative to the working directory. With /usr/bin the candidate is
  // /usr/bin/../share/rask/content, normalized below to /usr/share/rask/content.
  for (const auto& candidate :
       {search.ProgramFolder.empty() ? std::filesystem::path()
                                     : search.ProgramFolder / ".." / "share" / "rask" / "content",
        search.SourceFolder}) {
    if (candidate.empty()) continue;
    const auto folder = candidate.lexically_normal();
    if (HoldsGameData(folder)) return folder;
    // Each folder that failed is kept for the final message.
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

Result<std::filesystem::path> FindConsoleFolder(const std::optional<std::filesystem::path>& given) {
  std::error_code error;
  const auto holds = [&](const std::filesystem::path& folder) {
    return std::filesystem::is_regular_file(folder / "console.css", error);
  };
  if (given) {
    if (holds(*given)) return *given;
    return MakeError(ErrorCode::NotFound, "--console-files " + given->string() + " holds no console.css");
  }
  std::vector<std::filesystem::path> candidates;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  // Tested before `holds` runs again, since that lambda writes to the same `error`.
  if (!error)
    candidates.push_back((program.parent_path() / ".." / "share" / "rask" / "console").lexically_normal());
  candidates.emplace_back(RASK_SOURCE_DIR "/server/console/www");
  for (const auto& folder : candidates) {
    if (holds(folder)) return folder;
  }
  return MakeError(ErrorCode::NotFound,
                   "cannot find the console's files (console.css): give --console-files DIR");
}

}  // namespace rask::cli
