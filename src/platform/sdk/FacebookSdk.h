#pragma once
// The Facebook SDK as the game uses it: initialise, activate the app, log in
// with read permissions, the current access token and Graph API calls. The
// real SDK cannot be installed here; LocalFacebookSdk stands in for it. Every
// callback arrives on the main thread, like the SDK's own, while the game
// that shows the SDK's screens is the current engine.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rask::sdk {

// What the SDK knows about the player who logged in.
struct AccessToken {
  std::string UserId;
  std::vector<std::string> Permissions;
  // The token itself, which the game's server checks with Facebook. A
  // secret: never logged or stored.
  std::string TokenString;
};

struct LoginResult {
  // Empty when the log-in ended without an error.
  std::string Error;
  bool Cancelled = false;
  // Present only when the player is logged in afterwards.
  std::optional<AccessToken> Token;
};

struct GraphResult {
  // Empty on success; the SDK's error text otherwise.
  std::string Error;
  // The decoded reply object (empty object on error).
  nlohmann::json ResultDictionary = nlohmann::json::object();
  std::string RawResult;
};

enum class HttpMethod { Get, Post, Delete };

class FacebookSdk {
 public:
  using InitCallback = std::function<void()>;
  // Called with false when the SDK's screens cover the game, true when they close.
  using HideGameCallback = std::function<void(bool isGameShown)>;
  using LoginCallback = std::function<void(const LoginResult&)>;
  using GraphCallback = std::function<void(const GraphResult&)>;

  virtual ~FacebookSdk() = default;

  virtual bool IsInitialized() const = 0;
  // Starts the initialisation; onInitComplete runs when it has ended, whether
  // or not it succeeded (IsInitialized tells).
  virtual void Init(InitCallback onInitComplete, HideGameCallback onHideGame) = 0;
  virtual void ActivateApp() = 0;
  virtual bool IsLoggedIn() const = 0;
  // Shows the log-in screens; callback runs once the player has finished with them.
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        LoginCallback callback) = 0;
  // The token of the logged-in player; none when nobody is logged in.
  virtual std::optional<AccessToken> CurrentAccessToken() const = 0;
  // A Graph API call such as "/me?fields=name,email".
  virtual void API(const std::string& query, HttpMethod method, GraphCallback callback,
                   const std::vector<std::pair<std::string, std::string>>& formData = {}) = 0;
};

}  // namespace rask::sdk
