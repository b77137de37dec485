/*
 * Builds the server's parts from one configuration, each after the parts it needs. AssembleServer
 * stores the configuration, completes its secrets, content settings and URLs, loads the
 * catalogues, and then opens the store and creates the objects that work with it. The first
 * failure returns at once and leaves what was already built in server. RewireServer comes last, as
 * it bundles references to those parts and puts the router on top.
 */
#include "server/app/ServerAssembly.h"

#include <filesystem>
#include <utility>

#include "server/app/ContentSettings.h"
#include "server/app/SecretFile.h"
#include "server/handlers/NickText.h"

namespace rask::server {

namespace {

// An empty path means that no file is configured: this succeeds and the secret keeps its present
// value, such as one from the environment. A file that can be read replaces that value, and an
// error names the setting through what.
Status ReadSecretInto(const std::filesystem::path& file, const char* what, std::string& secret) {
  if (file.empty()) return Ok();
  auto read = ReadSecretFile(file);
  if (!read) return MakeError(read.Err().Code, std::string(what) + ": " + read.ErrorText());
  secret = std::move(read).Value();
  return Ok();
}

// Both slashes, as the router matches paths against it.
std::string NormalHostPath(std::string path) {
  // After this line the path cannot be empty, which makes back() valid in the next. "php" becomes
  // "/php/", and both "" and "/" give "/".
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  if (path.back() != '/') path.push_back('/');
  return path;
}

// Where the server listens, as far as the configuration knows: a port of 0
// stays ":0" until the server has started and knows its port.
std::string ListeningUrl(const ServerConfig& config) {
  const std::string& address = config.Http.BindAddress;
  const bool v6 = address.find(':') != std::string::npos;
  const bool tls = !config.TlsCertificateFile.empty() || !config.Http.CertificatePem.empty();
  return std::string(tls ? "https://" : "http://") + (v6 ? "[" + address + "]" : address) + ":" +
         std::to_string(config.Http.Port);
}

// A catalogue handed in by the caller wins and needs no content folder. Otherwise it is loaded
// from file inside that folder, and a failure keeps its error code but gets what put in front.
template <class Catalog>
Result<Catalog> LoadCatalog(std::optional<Catalog> given, const ServerConfig& config, const char* file,
                            const char* what) {
  if (given) return std::move(*given);
  if (config.ContentFolder.empty()) {
    return MakeError(ErrorCode::NotFound, std::string(what) + ": no content folder configured");
  }
  auto loaded = Catalog::Load(config.ContentFolder / file);
  if (!loaded) return MakeError(loaded.Err().Code, std::string(what) + ": " + loaded.ErrorText());
  return loaded;
}

}  // namespace

Status AssembleServer(ServerConfig config, ServerAssembly& server, AssemblyOptions options) {
  // Moved in first, so that c refers to the stored configuration. The changes below then last
  // beyond this call, and RewireServer can build from them again.
  server.config = std::move(config);
  ServerConfig& c = server.config;

  if (auto read = ReadSecretInto(c.SecretFile, "secret file", c.Handlers.SecretKey); !read) return read;
  // Tested after the file has been read, since the file may supply the key. The secrets that
  // follow may stay empty.
  if (c.Handlers.SecretKey.empty()) return MakeError(ErrorCode::Invalid, "no secret key configured");
  if (auto read = ReadSecretInto(c.ReceiptKeyFile, "receipt key file", c.ReceiptKey); !read) return read;
  if (auto read = ReadSecretInto(c.SocialTokenKeyFile, "social token key file", c.SocialTokenKey); !read) {
    return read;
  }
  if (auto read = ReadSecretInto(c.SmtpPasswordFile, "SMTP password file", c.Mail.SmtpPassword); !read) {
    return read;
  }
  if (auto applied = ApplyContentSettings(c); !applied) return applied;
  c.Handlers.HostPath = NormalHostPath(c.Handlers.HostPath);
  if (c.Handlers.PublicBaseUrl.empty()) c.Handlers.PublicBaseUrl = ListeningUrl(c);
  // Removes all trailing slashes, not just one; the empty test keeps back() valid if nothing else
  // is left.
  while (!c.Handlers.PublicBaseUrl.empty() && c.Handlers.PublicBaseUrl.back() == '/') {
    c.Handlers.PublicBaseUrl.pop_back();
  }

  // Noted before the optional is moved from, so the camouflage step does not have to ask a
  // moved-from object.
  const bool shopGiven = options.Shop.has_value();
  auto shop = LoadCatalog(std::move(options.Shop), c, "Weapons.json", "shop catalogue");
  if (!shop) return shop.Err();
  server.shop = std::move(shop).Value();
  // The camouflages are sold once the content has them; a given catalogue
  // brings its own.
  if (!shopGiven && !c.ContentFolder.empty() &&
      std::filesystem::exists(c.ContentFolder / "GlobalCamos.json")) {
    auto camos = ShopCatalog::LoadCamouflages(c.ContentFolder / "GlobalCamos.json");
    if (!camos) return MakeError(camos.Err().Code, "shop camouflages: " + camos.ErrorText());
    server.shop.SetCamouflages(std::move(camos).Value());
  }
  auto packs = LoadCatalog(std::move(options.CoinPacks), c, "CoinPacks.json", "coin packs");
  if (!packs) return packs.Err();
  server.coinPacks = std::move(packs).Value();
  // An object is created with or without a key, so the pointer is never null when RewireServer
  // dereferences it.
  if (c.ReceiptKey.empty()) {
    server.receipts = std::make_unique<NoStoreReceiptValidator>();
  } else {
    server.receipts = std::make_unique<LocalStoreReceiptValidator>(c.ReceiptKey);
  }
  if (c.SocialTokenKey.empty()) {
    server.socialTokens = std::make_unique<NoSocialTokenVerifier>();
  } else {
    // Tokens expire by the store's clock, so a test that moves time moves both.
    server.socialTokens = std::make_unique<LocalFacebookTokenVerifier>(c.SocialTokenKey, options.Store.Clock);
  }
  auto mailer = MakeMailer(c.Mail);
  if (!mailer) return MakeError(mailer.Err().Code, "mail: " + mailer.ErrorText());
  server.mailer = std::move(mailer).Value();

  // Look-alike nicks are one nick.
  if (!options.Store.NickKey) options.Store.NickKey = &NickSkeleton;
  auto store = MakeStore(c.DatabaseUrl, std::move(options.Store));
  if (!store) {
    return MakeError(store.Err().Code,
                     "store " + RedactDatabaseUrl(c.DatabaseUrl) + ": " + store.ErrorText());
  }
  server.store = std::move(store).Value();
  // A store that opens but cannot be written to (a read-only file, folder or
  // replica) would fail every sign-in later: refuse to start instead.
  if (auto probe = server.store->RecordAttempt("startup-write-check", 1); !probe) {
    return MakeError(probe.Err().Code,
                     "store " + RedactDatabaseUrl(c.DatabaseUrl) + " is not writable: " + probe.ErrorText());
  }
  (void)server.store->ClearAttempts("startup-write-check");
  server.hasher = std::make_unique<PasswordHasher>(c.Argon2);
  server.limiter = std::make_unique<SignInLimiter>(*server.store, c.Limits);
  server.accessLog = options.Log;
  server.metrics = options.Counters;
  // Must follow all the assignments above, because it dereferences the store, hasher, limiter,
  // mailer, receipt validator and token verifier.
  RewireServer(server);
  return Ok();
}

// The old router goes first, as it must not outlive the services it was built on, and those are
// replaced next. It can run again after a part or the configuration has changed, but pointers to
// the previous router or services are then dangling.
void RewireServer(ServerAssembly& server) {
  server.router.reset();
  server.services = std::make_unique<HandlerServices>(
      HandlerServices{*server.store, server.config.Handlers, *server.hasher, *server.limiter, *server.mailer,
                      server.shop, server.coinPacks, *server.receipts, *server.socialTokens});
  server.router = std::make_unique<ScriptRouter>(*server.services, server.config.ScriptNames,
                                                 server.accessLog, server.metrics);
}

}  // namespace rask::server
