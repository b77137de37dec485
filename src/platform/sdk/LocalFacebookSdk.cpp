/*
 * Simulates log-in and profile queries from the configured settings. A log-in request parks its
 * callback in pendingLogin and covers the game; Accept or Cancel builds the result, and Finish
 * uncovers the game and delivers it. The token left by an accepted log-in is what later Graph
 * queries depend on. Init must succeed before either log-ins or queries work.
 */
#include "platform/sdk/LocalFacebookSdk.h"

#include <utility>

namespace rask::sdk {

namespace {

// "/me?fields=name,email" → {"name", "email"}; the fields a Graph query names.
std::vector<std::string> RequestedFields(const std::string& query) {
  std::vector<std::string> fields;
  const auto start = query.find("fields=");
  if (start == std::string::npos) return fields;
  std::string list = query.substr(start + 7);
  // Later query parameters are cut off; with no '&', find gives npos and substr keeps the whole
  // list.
  list = list.substr(0, list.find('&'));
  std::size_t from = 0;
  while (from <= list.size()) {
    const auto comma = list.find(',', from);
    const auto end = comma == std::string::npos ? list.size() : comma;
    // Empty names are skipped: "name,,email" has commas at 4 and 5, so the middle piece is empty
    // and only "name" and "email" are added.
    if (end > from) fields.push_back(list.substr(from, end - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return fields;
}

GraphResult Failure(std::string text) {
  GraphResult result;
  result.Error = std::move(text);
  nlohmann::json error = {{"error", {{"message", result.Error}, {"type", "OAuthException"}}}};
  result.RawResult = error.dump();
  return result;
}

}  // namespace

void LocalFacebookSdk::Init(InitCallback onInitComplete, HideGameCallback onHideGame) {
  hideGame = std::move(onHideGame);
  initialized = !settings.InitFails;
  // Runs after a failed initialisation too, so the caller has to ask IsInitialized for the
  // outcome.
  if (onInitComplete) onInitComplete();
}

void LocalFacebookSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                LoginCallback callback) {
  if (!initialized) {
    LoginResult result;
    result.Error = "The SDK has not been initialized";
    if (callback) callback(result);
    return;
  }
  if (pendingLogin) {
    // The screens are already up: the SDK refuses a second log-in at once.
    LoginResult result;
    result.Error = "A log-in is already in progress";
    if (callback) callback(result);
    return;
  }
  requested = permissions;
  // pendingLogin doubles as the "screens are up" flag, so a missing callback is replaced by one
  // that does nothing. An empty one would make Accept and Cancel return false while the game stays
  // covered.
  pendingLogin = callback ? std::move(callback) : LoginCallback([](const LoginResult&) {});
  Cover(true);
}

bool LocalFacebookSdk::Accept() {
  if (!pendingLogin) return false;
  LoginResult result;
  if (!settings.Profile) {
    result.Error = "No Facebook account on this device";
    // Unlike Cancel, a failed log-in also ends any earlier session.
    token.reset();
  } else {
    const std::string& userId = settings.Profile->UserId;
    token = AccessToken{userId, requested, settings.IssueToken ? settings.IssueToken(userId) : std::string()};
    result.Token = token;
  }
  Finish(std::move(result));
  return true;
}

bool LocalFacebookSdk::Cancel() {
  if (!pendingLogin) return false;
  LoginResult result;
  result.Cancelled = true;
  // A cancelled log-in keeps whoever was logged in before.
  result.Token = token;
  Finish(std::move(result));
  return true;
}

void LocalFacebookSdk::Finish(LoginResult result) {
  // Emptied before any callback runs, so IsCovering is already false when the game is uncovered,
  // and the result callback may start another log-in without being refused.
  LoginCallback callback = std::exchange(pendingLogin, nullptr);
  Cover(false);
  callback(result);
}

void LocalFacebookSdk::Cover(bool covering) {
  // The callback takes "is the game shown", the opposite of covering: Cover(true) passes false.
  if (hideGame) hideGame(!covering);
}

void LocalFacebookSdk::API(const std::string& query, HttpMethod method, GraphCallback callback,
                           const std::vector<std::pair<std::string, std::string>>& /*formData*/) {
  // Recorded before answering, so GraphQueries includes failed requests.
  queries.push_back(query);
  GraphResult result = AnswerGraph(query, method);
  if (callback) callback(result);
}

GraphResult LocalFacebookSdk::AnswerGraph(const std::string& query, HttpMethod method) const {
  // The configured error comes first and hides every other cause, even a missing initialisation or
  // log-in.
  if (!settings.GraphError.empty()) return Failure(settings.GraphError);
  if (!initialized) return Failure("The SDK has not been initialized");
  if (!token || !settings.Profile) {
    return Failure("An active access token must be used to query information about the current user.");
  }
  if (method != HttpMethod::Get || query.rfind("/me", 0) != 0) {
    return Failure("Unsupported request: " + query);
  }
  const FacebookProfile& profile = *settings.Profile;
  GraphResult result;
  result.ResultDictionary = nlohmann::json::object();
  for (const std::string& field : RequestedFields(query)) {
    if (field == "name") {
      result.ResultDictionary["name"] = profile.Name;
    } else if (field == "email" && profile.Email) {
      result.ResultDictionary["email"] = *profile.Email;
    }
  }
  // Added whether requested or not, so a plain "/me" still returns the id.
  result.ResultDictionary["id"] = profile.UserId;
  result.RawResult = result.ResultDictionary.dump();
  return result;
}

}  // namespace rask::sdk
