#pragma once
// A Facebook SDK that runs on the device alone, for tests and the demo. It is
// configured with the account the player would log in with (or none), whether
// initialisation fails and whether the Graph API answers with an error.
//
// Log-in shows the covering screens at once (the hide-game callback reports
// the game hidden) and waits for the player: Accept() grants the requested
// permissions, Cancel() closes the screens. Both uncover the game first and
// then deliver the log-in result, as the SDK does. Initialisation and Graph
// calls answer within the call. Callbacks reach game code that expects a
// current engine: call Accept/Cancel inside a frame or an Engine::Scope.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/FacebookSdk.h"

namespace rask::sdk {

struct FacebookProfile {
  std::string UserId;
  std::string Name;
  // Accounts may have no e-mail address on file (phone sign-ups).
  std::optional<std::string> Email;
};

class LocalFacebookSdk final : public FacebookSdk {
 public:
  struct Settings {
    // The account on this device; none makes Accept() fail the log-in.
    std::optional<FacebookProfile> Profile;
    bool InitFails = false;
    // When not empty, every Graph call fails with this text.
    std::string GraphError;
    // Makes the token string of a log-in from the user id, as Facebook's
    // token service does; the demo's signs what its game server checks
    // (protocol/LocalFacebookToken.h). None: tokens are empty, and no
    // server takes them.
    std::function<std::string(const std::string& userId)> IssueToken = {};
  };

  LocalFacebookSdk() = default;
  explicit LocalFacebookSdk(Settings initial) : settings(std::move(initial)) {}

  Settings& Configure() { return settings; }

  bool IsInitialized() const override { return initialized; }
  void Init(InitCallback onInitComplete, HideGameCallback onHideGame) override;
  void ActivateApp() override { ++activations; }
  bool IsLoggedIn() const override { return token.has_value(); }
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) override;
  std::optional<AccessToken> CurrentAccessToken() const override { return token; }
  void API(const std::string& query, HttpMethod method, GraphCallback callback,
           const std::vector<std::pair<std::string, std::string>>& formData = {}) override;

  // The player's answers on the log-in screens. False when no log-in is showing.
  bool Accept();
  bool Cancel();
  void LogOut() { token.reset(); }

  // True while the SDK's screens cover the game.
  bool IsCovering() const { return pendingLogin != nullptr; }
  int ActivationCount() const { return activations; }
  const std::vector<std::string>& LastRequestedPermissions() const { return requested; }
  const std::vector<std::string>& GraphQueries() const { return queries; }

 private:
  void Cover(bool covering);
  // Ends the log-in screens: uncovers the game, then reports the result.
  void Finish(LoginResult result);
  GraphResult AnswerGraph(const std::string& query, HttpMethod method) const;

  Settings settings;
  bool initialized = false;
  HideGameCallback hideGame;
  LoginCallback pendingLogin;
  std::optional<AccessToken> token;
  std::vector<std::string> requested;
  std::vector<std::string> queries;
  int activations = 0;
};

}  // namespace rask::sdk
