#pragma once
// What every script handler shares: the request as the router hands it over
// (decoded form fields plus the caller's address), the reply with the labels
// that the access log and the metrics record, and the services a handler may
// use. Handlers are called from several server threads at once; they keep no
// state of their own between requests beyond answers they may reuse (the
// ranking's).

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/FormEncoding.h"

namespace rask::server {

class Store;
class PasswordHasher;
class Mailer;
class ShopCatalog;
class CoinPackCatalog;
class ReceiptValidator;
class SignInLimiter;
class SocialTokenVerifier;

// Deployment values the handlers read; filled by the serve command.
struct HandlerSettings {
  std::string SecretKey;                   // shared with the game clients; never logged
  std::string DefaultGameVersion = "1.0";  // until an operator stores another
  std::string PublicBaseUrl;               // e.g. "https://game.example.org"; for e-mailed links
  std::string HostPath = "/php/";          // folder of the scripts, with both slashes
  // E-mail verification: Always, Never, or as the registering client asks.
  enum class Verification { AsClientAsks, Always, Never };
  Verification EmailVerification = Verification::AsClientAsks;
  bool AllowSharedEmail = false;        // several accounts on one address, when the client asks too
  std::int32_t StartingCoins = 0;       // coins of a new account
  std::int32_t CreateClanPrice = 1500;  // coins that creating a clan costs
  std::int32_t ClanMemberLimit = 20;    // members a clan may have for a join
  std::int64_t ResetKeyLifetimeSeconds = 15 * 60;
  std::int64_t ResetRequestsPerHour = 5;  // times 4: key requests per address an hour
  std::int64_t RegistrationsPerAddressPerHour = 60;
  // Verification and reset-key mails to one address; more are not sent.
  std::int64_t MailsPerRecipientPerHour = 5;
  // The game's ban script bans only an account signed in from the caller's
  // address within this time.
  std::int64_t SelfBanWindowSeconds = 24 * 3600;
  // The most a client's own coin total or change may add, per request and
  // per hour; more is refused and listed for operators. Purchases with a
  // verified receipt do not count.
  std::int64_t MaxCoinRisePerRequest = 10000;
  std::int64_t MaxCoinRisePerHour = 50000;
  // How long one ranking answer serves equal requests (0: every request asks the store).
  std::chrono::milliseconds RankingLifetime{1000};
  std::string VerifyPath() const { return HostPath + "verify_email"; }
};

struct HandlerServices {
  Store& store;
  const HandlerSettings& settings;
  const PasswordHasher& hasher;
  SignInLimiter& limiter;
  Mailer& mailer;
  const ShopCatalog& shop;
  const CoinPackCatalog& coinPacks;
  const ReceiptValidator& receipts;
  const SocialTokenVerifier& socialTokens;
};

struct ScriptRequest {
  net::FormFields Form;     // POST body fields (or the query of a GET), in order
  std::string PeerAddress;  // as the server sees the caller
};

struct ScriptReply {
  int Status = 200;
  std::string Body;
  std::string Kind;          // request kind for the log, e.g. "typ=1"; empty when the script has one
  std::string Result;        // reply token or code for the log and metrics, e.g. "success", "2", "bad_hash"
  bool StoreFailed = false;  // the store reported an error (counted apart)
};

class ScriptHandler {
 public:
  virtual ~ScriptHandler() = default;
  virtual ScriptReply Handle(const ScriptRequest& request) = 0;
};

// Reply helpers shared by the handlers.
namespace reply {
// A 200 reply with `body`, logged as `result`.
ScriptReply Ok(std::string body, std::string result);
// A 200 reply whose body is the token itself.
ScriptReply Token(std::string_view token);
// The decimal error code of the account scripts, as a 200 reply.
ScriptReply Code(std::int32_t code);
// 400 with a plain explanation (missing, oversized or malformed field).
ScriptReply BadRequest(std::string text);
// 403: the "hash" did not match its subject.
ScriptReply BadHash();
// A refusal the client shows or logs as it came (200, no success token).
ScriptReply Refused(std::string text, std::string result);
// 500 after a store error; the store's text goes to the server log only.
ScriptReply StoreError(std::string_view detail);
}  // namespace reply

}  // namespace rask::server
