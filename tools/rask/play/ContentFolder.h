#pragma once
// Where the game data lives: the folder named by RASK_CONTENT_DIR, else
// "content" in the working folder, else the "content" folder of the source
// tree the rask binary was built in (found by walking up from the binary).

#include <filesystem>

#include "platform/common/Result.h"

namespace rask::play {

Result<std::filesystem::path> FindContentFolder();

}  // namespace rask::play
