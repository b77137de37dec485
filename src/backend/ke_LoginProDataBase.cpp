/*
 * Loads the account settings, builds script URLs from them, tests user names and keeps the
 * remembered credentials encrypted in the engine's stored settings. Instance fills a new object
 * from the JSON asset and applies the deployment values last, so they win over the asset. The
 * cached object, the deployment values and the flag that limits logging share one statics record
 * per engine. SetDeployment can come before or after the first Instance call, since it also
 * updates a cached object. Remembered credentials pass through RememberCipher both ways, keyed
 * with the SecretKey held at that moment.
 */
#include "backend/ke_LoginProDataBase.h"

#include <cstdlib>
#include <memory>

#include "backend/RememberCipher.h"
#include "backend/TextCase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

namespace rask {

namespace {

constexpr std::string_view AssetName = "LoginDataBasePro";
constexpr std::string_view NotWellFormedLine =
    "URL is not well formed, please check if your php script have the same name and have assign the host "
    "path.";

// The deployment values are kept beside the instance, not in it, so values set before the asset is
// loaded survive until it is, even across failed loads.
struct LoginSettingsStatics {
  std::unique_ptr<ke_LoginProDataBase> instance;
  LoginDeployment deployment;
  bool reportedMissing = false;
};

// Returns a copy, because later environment calls may change the buffer getenv points to. A
// variable that exists with empty text still counts as set.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read once per engine
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

void ApplyDeployment(ke_LoginProDataBase& asset, const LoginDeployment& deployment) {
  // The environment is asked only when the deployment value is unset. With neither present the
  // optional is empty and the field keeps what it had; the secret below follows the same order.
  if (auto host = deployment.PhpHostPath ? deployment.PhpHostPath : Environment("RASK_PHP_HOST_PATH")) {
    asset.PhpHostPath = *host;
  }
  if (auto secret = deployment.SecretKey ? deployment.SecretKey : Environment("RASK_SECRET_KEY")) {
    asset.SecretKey = *secret;
  }
}

// Passes the field's current value as the fallback, so a key missing from the document leaves the
// default in place.
template <class T>
void Read(const nlohmann::json& doc, std::string_view key, T& field) {
  field = engine::JsonField<T>(doc, key, field);
}

// Takes the number or the exact name: 1 and "RememberSession" choose the same value. Any other
// number, spelling or JSON type leaves the field unchanged.
void ReadRememberBehave(const nlohmann::json& doc, RememberMeBehave& field) {
  const auto it = doc.find("rememberMeBehave");
  if (it == doc.end()) {
    return;
  }
  if (it->is_number_integer()) {
    // Read as 64 bits so that the range test sees the whole number; cut to 32 bits, 4294967297
    // would turn into 1 and pass.
    const auto value = it->get<std::int64_t>();
    if (value >= 0 && value <= 2) {
      field = static_cast<RememberMeBehave>(value);
    }
  } else if (it->is_string()) {
    const auto name = it->get<std::string>();
    if (name == "RememberUserName") field = RememberMeBehave::RememberUserName;
    if (name == "RememberSession") field = RememberMeBehave::RememberSession;
    if (name == "NoRemember") field = RememberMeBehave::NoRemember;
  }
}

void ReadAsset(const nlohmann::json& doc, ke_LoginProDataBase& asset) {
  // The secret is a deployment value: an asset that ships with the game
  // must not carry it, so "SecretKey" in the document is ignored.
  Read(doc, "PhpHostPath", asset.PhpHostPath);
  Read(doc, "OnLoginLoadLevel", asset.OnLoginLoadLevel);
  Read(doc, "CheckGameVersion", asset.CheckGameVersion);
  Read(doc, "AutomaticallyLoadScene", asset.AutomaticallyLoadScene);
  Read(doc, "UpdateIP", asset.UpdateIP);
  Read(doc, "DetectBan", asset.DetectBan);
  Read(doc, "RequiredEmailVerification", asset.RequiredEmailVerification);
  Read(doc, "CanRegisterSameEmail", asset.CanRegisterSameEmail);
  Read(doc, "BanComprobationInMid", asset.BanComprobationInMid);
  Read(doc, "PlayerCanChangeNick", asset.PlayerCanChangeNick);
  Read(doc, "ForceLoginScene", asset.ForceLoginScene);
  Read(doc, "MinPasswordLenght", asset.MinPasswordLenght);
  Read(doc, "CheckBanEach", asset.CheckBanEach);
  Read(doc, "FilterUserNames", asset.FilterUserNames);
  Read(doc, "CreateClanPrice", asset.CreateClanPrice);
  Read(doc, "DeleteEmptyClans", asset.DeleteEmptyClans);
  ReadRememberBehave(doc, asset.rememberMeBehave);
  Read(doc, "LoginPhp", asset.LoginPhp);
  Read(doc, "RegisterPhp", asset.RegisterPhp);
  Read(doc, "DataBasePhp", asset.DataBasePhp);
  Read(doc, "RankingPhp", asset.RankingPhp);
  Read(doc, "InitPhp", asset.InitPhp);
  Read(doc, "BanListPhp", asset.BanListPhp);
  Read(doc, "BanPhp", asset.BanPhp);
  Read(doc, "ResetPassword", asset.ResetPassword);
  Read(doc, "ChangePassword", asset.ChangePassword);
  Read(doc, "RequestUser", asset.RequestUser);
  Read(doc, "SupportPhp", asset.SupportPhp);
  Read(doc, "DataBaseCreator", asset.DataBaseCreator);
  Read(doc, "ClanPhp", asset.ClanPhp);
  Read(doc, "ShopPhp", asset.ShopPhp);
  Read(doc, "FullLogs", asset.FullLogs);
  // An array replaces the default filters as a whole, so an empty one leaves no filters. Entries
  // that are not strings are left out, and a value that is not an array keeps the defaults.
  if (const auto it = doc.find("UserNameFilters"); it != doc.end() && it->is_array()) {
    std::vector<std::string> filters;
    for (const auto& entry : *it) {
      if (entry.is_string()) {
        filters.push_back(entry.get<std::string>());
      }
    }
    asset.UserNameFilters = std::move(filters);
  }
}

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
         c == '.';
}

// An absolute URL with a scheme and a host, and no character that would
// have to be percent-encoded to travel (white space, controls, quotes,
// angle brackets, non-ASCII ...).
bool IsWellFormedAbsoluteUrl(std::string_view url) {
  const std::size_t colon = url.find("://");
  // Position 0 would mean an empty scheme. Getting past this test also proves that the URL is not
  // empty, which front() below needs.
  if (colon == std::string_view::npos || colon == 0) {
    return false;
  }
  const char first = url.front();
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
    return false;
  }
  for (std::size_t i = 0; i < colon; ++i) {
    if (!IsSchemeChar(url[i])) {
      return false;
    }
  }
  const std::string_view rest = url.substr(colon + 3);
  // A rest that starts with "/" gives hostEnd 0 and so an empty host, which is refused. When none
  // of the three characters occurs, hostEnd is npos and substr takes the whole rest as the host.
  const std::size_t hostEnd = rest.find_first_of("/?#");
  if (rest.substr(0, hostEnd).empty()) {
    return false;
  }
  // Runs over the whole URL, so a space in a script name is caught as well as one in the host
  // path.
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}') {
      return false;
    }
  }
  return true;
}

}  // namespace

ke_LoginProDataBase* ke_LoginProDataBase::Instance() {
  engine::Engine& engine = engine::Engine::Current();
  auto& statics = engine.Statics<LoginSettingsStatics>();
  if (statics.instance) {
    return statics.instance.get();
  }
  auto document = engine.GetResources().LoadJson(AssetName);
  if (!document) {
    // Callers ask every time they need the settings; one line is enough.
    if (!statics.reportedMissing) {
      engine.GetLog().Error("Settings asset \"LoginDataBasePro\" not loaded: " + document.ErrorText());
      statics.reportedMissing = true;
    }
    return nullptr;
  }
  // Filled through a local pointer and stored at the end, so the cached instance is either null or
  // completely read.
  auto asset = std::make_unique<ke_LoginProDataBase>(engine);
  ReadAsset(document.Value(), *asset);
  ApplyDeployment(*asset, statics.deployment);
  if (asset->SecretKey.empty()) {
    engine.GetLog().Warning("SecretKey is not configured: the server will refuse every signed request.");
  }
  statics.instance = std::move(asset);
  return statics.instance.get();
}

void ke_LoginProDataBase::SetDeployment(engine::Engine& engine, LoginDeployment deployment) {
  auto& statics = engine.Statics<LoginSettingsStatics>();
  statics.deployment = std::move(deployment);
  // Changes the cached object in place, so pointers that Instance handed out earlier stay valid
  // and see the new values. A value unset both here and in the environment leaves the cached field
  // as it was.
  if (statics.instance) {
    ApplyDeployment(*statics.instance, statics.deployment);
  }
}

std::string ke_LoginProDataBase::GetUrl(URLType type) {
  // The script name fields in URLType order.
  static constexpr std::string ke_LoginProDataBase::*Scripts[] = {
      &ke_LoginProDataBase::LoginPhp,       &ke_LoginProDataBase::RegisterPhp,
      &ke_LoginProDataBase::DataBasePhp,    &ke_LoginProDataBase::RankingPhp,
      &ke_LoginProDataBase::InitPhp,        &ke_LoginProDataBase::BanListPhp,
      &ke_LoginProDataBase::BanPhp,         &ke_LoginProDataBase::ResetPassword,
      &ke_LoginProDataBase::ChangePassword, &ke_LoginProDataBase::RequestUser,
      &ke_LoginProDataBase::SupportPhp,     &ke_LoginProDataBase::DataBaseCreator,
      &ke_LoginProDataBase::ClanPhp,        &ke_LoginProDataBase::ShopPhp,
  };
  // The enum value is the index into the table, so a new script needs its field at the matching
  // position. The sign is tested before the cast to size_t, where a negative number would become a
  // huge one.
  const auto index = static_cast<std::int32_t>(type);
  const bool known = index >= 0 && static_cast<std::size_t>(index) < std::size(Scripts);
  // The empty test must come first, because back() needs at least one character. The slash is
  // stored in the member, which is why this method is not const and why later calls find it in
  // place. An empty host path becomes "/", and the URL built from it fails the check below and is
  // logged.
  if (PhpHostPath.empty() || PhpHostPath.back() != '/') {
    PhpHostPath.push_back('/');
  }
  std::string url = PhpHostPath;
  // The index binds tighter than ->*, so this first picks the member pointer and then reads that
  // field of this object.
  url.append(known ? this->*Scripts[index] : std::string("None")).append(".php");
  if (!IsWellFormedAbsoluteUrl(url)) {
    owner->GetLog().Info(NotWellFormedLine);
  }
  return url;
}

// Does not look at FilterUserNames; whether the filter applies is up to the caller. Both sides are
// lower-cased, so the entry "Admin" matches the name "xADMINx". An empty entry is found in every
// name.
bool ke_LoginProDataBase::FilterName(std::string_view name) const {
  const std::string lowered = ToLowerText(name);
  for (const std::string& filter : UserNameFilters) {
    if (lowered.find(ToLowerText(filter)) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The product name is part of the key, so after a rename the credentials stored under the old name
// are no longer found.
std::string ke_LoginProDataBase::GetRememberMeKey() const { return owner->ProductName() + ".login.remember"; }

std::string ke_LoginProDataBase::RememberCredentials() const {
  const std::string stored = owner->StoredSettings().GetString(GetRememberMeKey());
  // Tested before the cipher is asked for, so a device with nothing stored logs no cipher error.
  if (stored.empty()) {
    return {};
  }
  auto cipher = RememberCipher::ForEngine(*owner, SecretKey);
  if (!cipher) {
    owner->GetLog().Error("Remembered credentials unavailable: " + cipher.ErrorText());
    return {};
  }
  auto plain = cipher.Value()->Decrypt(stored);
  if (!plain) {
    // Typically the secret changed since the value was written: nothing is
    // remembered, and the next sign-in replaces the value.
    owner->GetLog().Warning("Remembered credentials could not be read: " + plain.ErrorText());
    return {};
  }
  return std::move(plain).Value();
}

// The value is encrypted before the store is touched, so when the cipher or the encryption fails,
// the earlier stored value stays.
void ke_LoginProDataBase::SetRememberCredentials(std::string_view value) {
  auto cipher = RememberCipher::ForEngine(*owner, SecretKey);
  if (!cipher) {
    owner->GetLog().Error("Credentials not remembered: " + cipher.ErrorText());
    return;
  }
  auto encrypted = cipher.Value()->Encrypt(value);
  if (!encrypted) {
    owner->GetLog().Error("Credentials not remembered: " + encrypted.ErrorText());
    return;
  }
  if (auto stored = owner->StoredSettings().SetString(GetRememberMeKey(), encrypted.Value()); !stored) {
    owner->GetLog().Error("Credentials not remembered: " + stored.ErrorText());
  }
}

void ke_LoginProDataBase::DeleteRememberCredentials() {
  if (auto deleted = owner->StoredSettings().DeleteKey(GetRememberMeKey()); !deleted) {
    owner->GetLog().Error("Remembered credentials not deleted: " + deleted.ErrorText());
  }
}

void ke_LoginProDataBase::RememberNewPassword(std::string_view userName, std::string_view newPassword) {
  if (rememberMeBehave != RememberMeBehave::RememberSession || userName.empty()) return;
  // A missing or unreadable value comes back as empty text, which has no colon and ends the method
  // below without a write.
  const std::string remembered = RememberCredentials();
  const auto colon = remembered.find(':');
  // The first colon ends the user name, so a password may contain colons itself. With "user1:old"
  // stored, colon is 5 and "user1" must equal userName exactly, case included; the value then
  // becomes "user1:" and the new password.
  if (colon == std::string::npos || std::string_view(remembered).substr(0, colon) != userName) return;
  std::string updated(userName);
  updated += ':';
  updated += newPassword;
  SetRememberCredentials(updated);
}

// In force until the asset brings an array of its own. FilterName looks for substrings, so each
// entry also matches inside longer words.
std::vector<std::string> ke_LoginProDataBase::DefaultUserNameFilters() {
  return {"fuck", "shit",   "bitch",  "cunt",   "asshole", "bastard", "dick",   "pussy",   "whore",
          "slut", "nigger", "faggot", "retard", "nazi",    "puta",    "mierda", "pendejo", "cabron"};
}

}  // namespace rask
