#pragma once
// The account system's settings asset: where the server's scripts live, the
// shared secret, the script names and the account rules, plus the one piece
// of client state the account system keeps on the device, the remembered
// credentials.
//
// Loaded once per engine by the name "LoginDataBasePro" from the content
// folder; fields missing from the asset keep the defaults below. PhpHostPath
// and SecretKey are deployment values with no built-in value: they come from
// SetDeployment (per engine), else the environment (RASK_PHP_HOST_PATH,
// RASK_SECRET_KEY); the asset may carry PhpHostPath but never the secret.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/URLType.h"
#include "protocol/Endpoints.h"

namespace rask {

namespace engine {
class Engine;
}

// Values a deployment supplies; unset ones fall back to the environment.
struct LoginDeployment {
  std::optional<std::string> PhpHostPath;
  std::optional<std::string> SecretKey;
};

class ke_LoginProDataBase {
 public:
  // Absolute URL of the folder holding the scripts. GetUrl appends a missing
  // trailing "/" and keeps the corrected value here.
  std::string PhpHostPath;
  // Shared with the server; ends every request hash and keys the remember
  // store. Never logged.
  std::string SecretKey;
  std::string OnLoginLoadLevel = "NextLevelName";
  bool CheckGameVersion = true;
  bool AutomaticallyLoadScene = false;
  bool UpdateIP = true;
  bool DetectBan = true;
  bool RequiredEmailVerification = true;
  bool CanRegisterSameEmail = false;
  bool BanComprobationInMid = true;
  bool PlayerCanChangeNick = true;
  bool ForceLoginScene = true;
  std::int32_t MinPasswordLenght = 5;
  std::int32_t CheckBanEach = 10;
  bool FilterUserNames = true;
  std::int32_t CreateClanPrice = 1500;
  bool DeleteEmptyClans = true;
  RememberMeBehave rememberMeBehave = RememberMeBehave::RememberSession;
  std::string LoginPhp{protocol::DefaultScriptName(URLType::Login)};
  std::string RegisterPhp{protocol::DefaultScriptName(URLType::Register)};
  std::string DataBasePhp{protocol::DefaultScriptName(URLType::DataBase)};
  std::string RankingPhp{protocol::DefaultScriptName(URLType::Ranking)};
  std::string InitPhp{protocol::DefaultScriptName(URLType::Init)};
  std::string BanListPhp{protocol::DefaultScriptName(URLType::BanList)};
  std::string BanPhp{protocol::DefaultScriptName(URLType::Ban)};
  std::string ResetPassword{protocol::DefaultScriptName(URLType::ResetPassword)};
  std::string ChangePassword{protocol::DefaultScriptName(URLType::ChangePassword)};
  std::string RequestUser{protocol::DefaultScriptName(URLType::RequestUser)};
  std::string SupportPhp{protocol::DefaultScriptName(URLType::Support)};
  std::string DataBaseCreator{protocol::DefaultScriptName(URLType::Creator)};
  std::string ClanPhp{protocol::DefaultScriptName(URLType::Clans)};
  std::string ShopPhp{protocol::DefaultScriptName(URLType::Shop)};
  bool FullLogs = false;
  std::vector<std::string> UserNameFilters = DefaultUserNameFilters();

  // The asset of the current engine, loaded on first use and cached for the
  // engine's life. Null while no asset named "LoginDataBasePro" can be
  // loaded (logged); the next call tries again.
  static ke_LoginProDataBase* Instance();

  // Sets the deployment values of an engine. Applies to the cached asset too
  // when it was already loaded.
  static void SetDeployment(engine::Engine& engine, LoginDeployment deployment);

  // An asset bound to `engine` (its stored settings and product name) with the
  // defaults above, for building one by hand (tests, tools).
  explicit ke_LoginProDataBase(engine::Engine& engine) : owner(&engine) {}

  // Host path + script name + ".php"; the name is "None" for a type outside
  // the table. Logs a line when the result is not a well-formed absolute URL,
  // and returns it anyway.
  std::string GetUrl(URLType type);

  // 1 when CanRegisterSameEmail is set, else 0.
  std::int32_t CanRegisterSameEmailInt() const { return CanRegisterSameEmail ? 1 : 0; }
  // 0 when RequiredEmailVerification is set, else 1: the registration form's
  // "emailVerification" value, whose sense is the reverse of the field's.
  std::int32_t RequiereVerification() const { return RequiredEmailVerification ? 0 : 1; }
  // True when the lower-cased name contains any lower-cased entry of
  // UserNameFilters (plain substring test).
  bool FilterName(std::string_view name) const;

  // The remembered credentials: "user:password" (RememberSession) or the user
  // name (RememberUserName), encrypted in the device's stored settings.
  // Reading gives empty text when nothing is stored or the stored value does
  // not decrypt (e.g. after the secret changed); writing replaces the value.
  std::string RememberCredentials() const;
  void SetRememberCredentials(std::string_view value);
  // Product name + ".login.remember".
  std::string GetRememberMeKey() const;
  void DeleteRememberCredentials();
  // After the server accepted a new password for userName: a remembered
  // session of that user is rewritten with it, so the next start does not
  // sign in with a password that no longer works. Anything else stays.
  void RememberNewPassword(std::string_view userName, std::string_view newPassword);

  static std::vector<std::string> DefaultUserNameFilters();

 private:
  engine::Engine* owner;
};

}  // namespace rask
