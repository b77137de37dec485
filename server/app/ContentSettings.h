#pragma once
// Server settings that the game's content already holds. The server reads
// the same files as the client, so the two agree on them.

#include "platform/common/Result.h"
#include "server/app/ServerConfig.h"

namespace rask::server {

// Fills what the configuration leaves open from the content folder's
// GameData.json (game version, starting coins) and LoginDataBasePro.json
// (script names, clan price), then sets the handlers' game version and
// starting coins. A missing file (or no content folder) keeps the defaults;
// a file that is not a JSON object is an error.
Status ApplyContentSettings(ServerConfig& config);

}  // namespace rask::server
