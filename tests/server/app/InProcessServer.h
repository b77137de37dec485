#pragma once
// What the tests that run the whole game server in-process share: a
// temporary folder with the secret file, the settings they all start from,
// their accounts, and a progress save over loopback.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackPost.h"
#include "server/app/GameServer.h"
#include "server/app/ServerConfig.h"

namespace rask::server::testing {

// A new folder under the system's temporary one, named from prefix, holding
// a file "secret" with the shared secret.
std::filesystem::path MakeServerFolder(const std::string& prefix, const std::string& secret);

// A free port, the project's content, cheap hashing, no metrics and no
// access log; the secret and the outbox in folder.
ServerConfig InProcessConfig(const std::filesystem::path& folder, std::string databaseUrl, unsigned threads);

// Accounts named (and nicknamed) names, with an opaque password hash; false
// when the store refused one.
bool CreateAccounts(GameServer& server, const std::vector<std::string>& names);

PostReply SaveKills(const GameServer& server, const std::string& name, int kills, const std::string& secret);

// The account's kills as the store has them; -1 (and a test failure) when it
// cannot be read.
int KillsOf(GameServer& server, const std::string& name);

// Stops the server, if any, and removes the folder.
void StopAndRemove(std::unique_ptr<GameServer>& server, const std::filesystem::path& folder);

}  // namespace rask::server::testing
