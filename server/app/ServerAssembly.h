#pragma once
// The server without its network front, built from one configuration: the
// store, the shared secret, the mail sender, the catalogues, the services the
// script handlers run on, and the script router. `rask serve`, the embedded
// server of `rask play`, the handler tests and the fuzz targets all build it
// with AssembleServer.

#include <memory>
#include <optional>

#include "platform/common/Result.h"
#include "server/app/ScriptRouter.h"
#include "server/app/ServerConfig.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/SignInLimiter.h"
#include "server/auth/SocialTokenVerifier.h"
#include "server/handlers/ScriptHandler.h"
#include "server/mail/Mailer.h"
#include "server/shop/CoinPackCatalog.h"
#include "server/shop/ReceiptValidator.h"
#include "server/shop/ShopCatalog.h"
#include "server/store/Store.h"

namespace rask::server {

class AccessLog;
class Metrics;

// Members are declared in the order they depend on each other, so that they
// go in the reverse order: the router before the services, the services
// before what they point to.
struct ServerAssembly {
  ServerConfig config;  // as assembled: secrets read, content settings applied
  std::unique_ptr<Store> store;
  std::unique_ptr<PasswordHasher> hasher;
  std::unique_ptr<SignInLimiter> limiter;
  std::unique_ptr<Mailer> mailer;
  ShopCatalog shop;
  CoinPackCatalog coinPacks;
  std::unique_ptr<ReceiptValidator> receipts;
  std::unique_ptr<SocialTokenVerifier> socialTokens;
  AccessLog* accessLog = nullptr;  // may be null
  Metrics* metrics = nullptr;      // may be null
  std::unique_ptr<HandlerServices> services;
  std::unique_ptr<ScriptRouter> router;
};

// What the configuration does not hold: parts the caller brings.
struct AssemblyOptions {
  StoreOptions Store;                        // a test's clock, the pool size
  std::optional<ShopCatalog> Shop;           // else the content folder's Weapons.json
  std::optional<CoinPackCatalog> CoinPacks;  // else the content folder's CoinPacks.json
  AccessLog* Log = nullptr;                  // where the router logs each request; may be null
  Metrics* Counters = nullptr;               // the router's request metrics; may be null
};

// Reads the secret files, applies the content settings, fills in the public
// address of e-mailed links when none is set, loads the catalogues, opens
// (and migrates) the store, and builds the services and the router into
// `server`, a freshly made one. Fails with a text fit for the operator that
// never holds a secret.
Status AssembleServer(ServerConfig config, ServerAssembly& server, AssemblyOptions options = {});

// Builds the services and the router again over the parts of `server`, after
// a test changed its settings or replaced a part.
void RewireServer(ServerAssembly& server);

}  // namespace rask::server
