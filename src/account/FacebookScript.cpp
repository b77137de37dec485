/*
 * Signs a player in through a chain of SDK callbacks: FacebookLogin starts the log-in,
 * AuthCallback receives the answer, DealWithFbMenus queries the profile and DisplayInfo hands the
 * result to the login controller. Awake must have settled the password and Start must have filled
 * link_ before the last step can register anything. Each step asks the SDK for its current state
 * instead of passing it along. The callbacks of the log-in and the query hold weak references, so
 * an answer that arrives after the component is destroyed is dropped.
 */
#include "account/FacebookScript.h"

#include <cstdlib>
#include <optional>

#include "account/ke_LoginPro.h"
#include "platform/sdk/Facebook.h"

namespace rask {

namespace {

struct SocialDeployment {
  // Unset and empty differ: once SetDeployment has stored even an empty string, Awake takes it and
  // does not read the environment.
  std::optional<std::string> Password;
};

const std::vector<std::string>& ReadPermissions() {
  static const std::vector<std::string> permissions = {"public_profile", "email"};
  return permissions;
}

// Gives an empty string when the reply is not an object, or the member is missing or not a string.
// The type test comes before get, which throws on a mismatch: for {"name": 5}, "name" gives "".
std::string MemberText(const nlohmann::json& result, const char* name) {
  if (!result.is_object()) return {};
  const auto it = result.find(name);
  if (it == result.end()) return {};
  return it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void FacebookScript::SetDeployment(engine::Engine& engine, std::string socialSignUpPassword) {
  // Must run before Awake, which copies the value; components already awake keep the password they
  // took.
  engine.Statics<SocialDeployment>().Password = std::move(socialSignUpPassword);
}

void FacebookScript::Awake() {
  engine::Engine& engine = GetEngine();
  engine::Engine::Scope scope(engine);
  // A password already set on the component wins over both other sources.
  if (SocialSignUpPassword.empty()) {
    if (const auto* deployed = engine.FindStatics<SocialDeployment>();
        deployed != nullptr && deployed->Password) {
      SocialSignUpPassword = *deployed->Password;
    } else if (const char* fromEnvironment = std::getenv(PasswordVariable)) {
      SocialSignUpPassword = fromEnvironment;
    }
  }

  sdk::FacebookSdk& facebook = sdk::Facebook(engine);
  // An earlier scene may have initialised the SDK already; then only the activation is reported
  // and Init is not repeated.
  if (facebook.IsInitialized()) {
    facebook.ActivateApp();
    return;
  }
  // The SDK outlives the scene (and may outlive this engine), so its
  // callbacks hold nothing: they act on the game whose frame delivers them.
  facebook.Init(
      [] {
        engine::Engine* game = engine::Engine::CurrentOrNull();
        if (game == nullptr) return;
        sdk::FacebookSdk& initialised = sdk::Facebook(*game);
        if (initialised.IsInitialized()) {
          initialised.ActivateApp();
        } else {
          game->GetLog().Error("couldn't initialize");
        }
      },
      [](bool isGameShown) {
        if (engine::Engine* game = engine::Engine::CurrentOrNull()) {
          game->GetTime().SetTimeScale(isGameShown ? 1.0F : 0.0F);
        }
      });
}

void FacebookScript::Start() { link_ = GetEngine().FindObjectOfType<ke_LoginPro>(true); }

void FacebookScript::FacebookLogin() {
  engine::Engine::Scope scope(GetEngine());
  GetEngine().GetLog().Info("Logging in");
  sdk::Facebook(GetEngine())
      .LogInWithReadPermissions(ReadPermissions(),
                                [self = engine::Ref<FacebookScript>(this)](const sdk::LoginResult& r) {
                                  if (auto* script = self.Get()) script->AuthCallback(r);
                                });
}

void FacebookScript::AuthCallback(const sdk::LoginResult& /*result*/) {
  engine::Engine::Scope scope(GetEngine());
  engine::Engine& engine = GetEngine();
  sdk::FacebookSdk& facebook = sdk::Facebook(engine);
  if (facebook.IsLoggedIn()) {
    // The token is optional even when the SDK reports a log-in; without one, just the logging is
    // skipped.
    if (const auto token = facebook.CurrentAccessToken()) {
      engine.GetLog().Info(token->UserId);
      for (const std::string& permission : token->Permissions) engine.GetLog().Info(permission);
    }
  } else {
    engine.GetLog().Info("User cancelled login");
  }
  DealWithFbMenus(facebook.IsLoggedIn());
}

void FacebookScript::DealWithFbMenus(bool /*isLoggedIn*/) {
  sdk::FacebookSdk& facebook = sdk::Facebook(GetEngine());
  // AuthCallback calls this after a cancelled log-in too, so the chain ends here in that case.
  if (!facebook.IsLoggedIn()) return;
  facebook.API("/me?fields=name,email", sdk::HttpMethod::Get,
               [self = engine::Ref<FacebookScript>(this)](const sdk::GraphResult& r) {
                 if (auto* script = self.Get()) script->DisplayInfo(r);
               });
}

void FacebookScript::DisplayInfo(const sdk::GraphResult& result) {
  engine::Engine::Scope scope(GetEngine());
  engine::Engine& engine = GetEngine();
  if (!result.Error.empty()) {
    engine.GetLog().Info(result.Error);
    return;
  }
  const std::string name = MemberText(result.ResultDictionary, "name");
  const std::string email = MemberText(result.ResultDictionary, "email");
  ke_LoginPro* login = link_.Get();
  if (login == nullptr) {
    engine.GetLog().Error("Facebook sign-in: the scene has no login controller.");
    return;
  }
  if (SocialSignUpPassword.empty()) {
    // A server that does not check tokens would let anyone in with the name.
    engine.GetLog().Error("Facebook sign-in is not configured: no social sign-up password.");
    login->SetLogText("Facebook sign-in is not available.");
    return;
  }
  // Read again here because the profile query took time, and the token seen in AuthCallback may no
  // longer be current.
  const auto token = sdk::Facebook(engine).CurrentAccessToken();
  if (!token) {
    engine.GetLog().Error("Facebook sign-in: the SDK has no access token.");
    return;
  }
  // The e-mail address goes in twice, first as the user name and then as the address.
  login->SinUp(email, name, SocialSignUpPassword, email, token->TokenString);
}

}  // namespace rask
