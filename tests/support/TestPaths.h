#pragma once
// Where a test finds the repository and the build: CTest hands both over in
// the environment; a test binary started by hand from the repository's root
// falls back to "." and "build".

#include <filesystem>

namespace rask::testing {

std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();
// The shipped settings assets and game data.
std::filesystem::path ContentDir();
// The `rask` command of this build.
std::filesystem::path RaskBinary();

}  // namespace rask::testing
