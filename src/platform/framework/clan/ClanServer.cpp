/*
 * Holds the clan server in the engine's statics, so each engine has its own; installing again
 * replaces the previous one.
 */
#include "platform/framework/clan/ClanServer.h"

namespace rask {

namespace {
struct InstalledClanServer {
  std::shared_ptr<ClanServer> Server;
};
}  // namespace

void ClanServer::Install(engine::Engine& engine, std::shared_ptr<ClanServer> server) {
  engine.Statics<InstalledClanServer>().Server = std::move(server);
}

// Null both when nothing was installed and when a null server was.
ClanServer* ClanServer::Of(engine::Engine& engine) {
  const auto* installed = engine.FindStatics<InstalledClanServer>();
  return installed != nullptr ? installed->Server.get() : nullptr;
}

}  // namespace rask
