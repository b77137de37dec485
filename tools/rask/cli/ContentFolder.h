#pragma once
// Where the game data lives, found the same way by every command, in this
// order:
//   1. the folder given on the command line (--content-dir DIR),
//   2. the folder named by the environment variable RASK_CONTENT_DIR,
//   3. the installed data folder: <program's folder>/../share/rask/content,
//   4. the content folder of the source tree the program was built from.
// A folder given on the command line or in the environment must hold the
// game data (GameData.json), or the search fails; the other two are skipped
// when they do not.

#include <filesystem>
#include <optional>

#include "platform/common/Result.h"
#include "tools/rask/cli/CommandLine.h"

namespace rask::cli {

struct ContentSearch {
  std::optional<std::filesystem::path> Given;
  EnvironmentReader Environment;
  std::filesystem::path ProgramFolder;  // empty: no installed folder to look in
  std::filesystem::path SourceFolder;   // empty: no source tree to look in
};

// A search from this program's folder and the source tree it was built from.
ContentSearch ThisProgramsSearch(std::optional<std::filesystem::path> given, EnvironmentReader environment);

// The content folder, or a one-line error that says where to put it.
Result<std::filesystem::path> FindContentFolder(const ContentSearch& search);

// FindContentFolder(ThisProgramsSearch) with nothing given and the process's
// environment.
Result<std::filesystem::path> FindContentFolder();

// The operator console's files (its style sheet and script): the folder
// given, else share/rask/console beside the installed program, else the
// source tree's server/console/www.
Result<std::filesystem::path> FindConsoleFolder(const std::optional<std::filesystem::path>& given);

}  // namespace rask::cli
