/*
 * Keeps track of who is signed in and provides what the store's requests rest on: the settings,
 * the hashes, the form sender and the sign-in checks. Awake takes the settings and offers the
 * store as the engine's instance, so it has to run before OnLogin can schedule ban checks. OnLogin
 * swaps in a new record and SignOut an empty one, and the checks at the end compare against that
 * record by identity. The instance and the change event are kept per engine, outside the
 * component, so listeners can subscribe before a store exists.
 */
#include "datastore/ke_DataBase.h"

#include <optional>
#include <utility>

#include "backend/ke_DataBaseUtils.h"
#include "platform/engine/Engine.h"
#include "platform/framework/ke_GameData.h"
#include "protocol/RequestHash.h"

namespace rask {

namespace {
// What the game declares static lives per engine (one engine, one process).
struct DataBaseStatics {
  engine::Ref<ke_DataBase> Instance;
  OnUpdateDataEvent OnUpdateData;
};

// Every status other than Admin becomes a Moderator here, so the caller must first make sure that
// the user is staff, as OnLogin does with IsStaff().
ke_StaffMember StaffEntryFor(const LoginUserInfo& info) {
  const bool admin = info.UserStatus == LoginUserInfo::Status::Admin;
  ke_StaffMember member;
  member.UserName = info.NickName;
  member.Role = admin ? StaffRole::Admin : StaffRole::Moderator;
  member.NameColor = admin ? engine::Color(1.0F, 0.0F, 0.0F, 1.0F) : engine::Color(0.0F, 0.0F, 1.0F, 1.0F);
  return member;
}
}  // namespace

ke_DataBase* ke_DataBase::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  auto& statics = engine->Statics<DataBaseStatics>();
  // An unset Ref, or one whose store was destroyed, leads to a new search, so a replacement store
  // is picked up at the next call.
  if (!statics.Instance) statics.Instance = engine->FindObjectOfType<ke_DataBase>();
  return statics.Instance.Get();
}

engine::Prefab ke_DataBase::DefaultTemplate() {
  return engine::Prefab("DataBase", [](engine::Engine& engine) -> engine::GameObject& {
    engine::GameObject& object = engine.CreateGameObject("DataBase");
    object.AddComponent<ke_DataBase>();
    return object;
  });
}

OnUpdateDataEvent& ke_DataBase::OnUpdateData() { return OnUpdateData(engine::Engine::Current()); }

OnUpdateDataEvent& ke_DataBase::OnUpdateData(engine::Engine& engine) {
  return engine.Statics<DataBaseStatics>().OnUpdateData;
}

void ke_DataBase::Awake() {
  engine::Engine& engine = GetEngine();
  engine.DontDestroyOnLoad(GetGameObject());
  Data = ke_LoginProDataBase::Instance();
  auto& statics = engine.Statics<DataBaseStatics>();
  // A store already cached keeps its place; a later one does not take over while the first exists.
  if (!statics.Instance) statics.Instance = this;

  // Forms with the basic hash carry the signed-in user's ID; the Ref makes a
  // destroyed store read as "no store" instead of a dangling one.
  ke_DataBaseUtils::SetBasicHashUserProvider(
      engine, [store = engine::Ref<ke_DataBase>(this)]() -> std::optional<std::int32_t> {
        // LocalUser is read each time the provider is called, so a new sign-in needs no new
        // registration.
        if (!store || !store->LocalUser) return std::nullopt;
        return store->LocalUser->ID;
      });
}

ke_VeynWebRequest& ke_DataBase::WebRequest() {
  if (!webRequest) webRequest = std::make_unique<ke_VeynWebRequest>(*this);
  return *webRequest;
}

std::string ke_DataBase::DataBaseURL() {
  if (!HasSettings("compose the DataBase URL")) return {};
  return Data->GetUrl(URLType::DataBase);
}

void ke_DataBase::OnLogin(std::shared_ptr<LoginUserInfo> info) {
  if (!info) {
    GetEngine().GetLog().Error("OnLogin without a user record: sign-in ignored");
    return;
  }
  // Compared by pointer and before LocalUser is replaced: signing in again with the same record
  // keeps its waiting coin changes, while another record object, even for the same account, lets
  // the line go.
  if (info != LocalUser) ForgetCoinLine();
  logged = true;
  LocalUser = std::move(info);
  guest = false;

  if (Data == nullptr) {
    GetEngine().GetLog().Warning(
        "ke_DataBase: no LoginDataBasePro settings, periodic ban check not scheduled");
  } else if (Data->BanComprobationInMid) {
    // One periodic check per store: a second sign-in in the same run restarts
    // the schedule instead of adding a second check alongside the first.
    CancelInvoke(BanComprobationTimer);
    // The interval is also the first delay, so no check runs at sign-in itself: with CheckBanEach
    // at 60 the checks fall at 60, 120 and so on.
    const auto every = static_cast<float>(Data->CheckBanEach);
    InvokeRepeating(std::string(BanComprobationTimer), every, every, [this] { BanComprobation(); });
  }

  if (!LocalUser->IsStaff()) return;
  ke_GameData& gameData = ke_GameData::Of(GetEngine());
  // A nick name already listed ends the method here, which keeps repeated sign-ins from adding
  // duplicates and leaves CurrentStaffIndex as it was.
  if (gameData.FindStaff(LocalUser->NickName) != nullptr) return;
  gameData.GameStaff.push_back(StaffEntryFor(*LocalUser));
  gameData.CurrentStaffIndex = gameData.GameStaff.size() - 1;
}

void ke_DataBase::SignOut() {
  ForgetCoinLine();
  // A new object instead of a cleared one, because windows and requests in flight may still share
  // the old record; their replies then cannot touch the next user's data.
  LocalUser = std::make_shared<LoginUserInfo>();
  logged = false;
  guest = false;
  cacheAccessToken.clear();
  // A check after this would ask about nobody; the next sign-in schedules it again.
  CancelInvoke(BanComprobationTimer);
}

void ke_DataBase::FireUpdateData() {
  OnUpdateDataEvent& event = OnUpdateData(GetEngine());
  if (event.Empty()) return;
  event.Invoke(LocalUser);
}

std::string ke_DataBase::GetUserToken() const {
  if (!HasSettings("make the user token")) return {};
  return protocol::RequestHash(protocol::subject::ClanScore(), Data->SecretKey);
}

std::string ke_DataBase::GetUserTokenComplete() const {
  if (!HasSettings("make the user token")) return {};
  return protocol::RequestHash(LoginName(), Data->SecretKey);
}

std::string ke_DataBase::LoginName() const { return LocalUser ? LocalUser->LoginName : std::string(); }

bool ke_DataBase::IsSignedInAs(const std::shared_ptr<LoginUserInfo>& user) const {
  // Identity matters, not the account: a task holding the record from before a sign-out is refused
  // even if the same player has signed in again with a new record. The null test has to come
  // before LoginName is read.
  return logged && !guest && user != nullptr && user == LocalUser && !user->LoginName.empty();
}

bool ke_DataBase::MaySendFor(const std::shared_ptr<LoginUserInfo>& user, std::string_view what) const {
  if (IsSignedInAs(user)) return true;
  GetEngine().GetLog().Warning("ke_DataBase: " + std::string(what) +
                               " not sent: its player is not signed in");
  return false;
}

// `what` completes the logged sentence after "cannot", so pass a verb phrase such as "make the
// user token". Callers return early on false, before they dereference Data.
bool ke_DataBase::HasSettings(std::string_view what) const {
  if (Data != nullptr) return true;
  GetEngine().GetLog().Error("ke_DataBase: no LoginDataBasePro settings, cannot " + std::string(what));
  return false;
}

}  // namespace rask
