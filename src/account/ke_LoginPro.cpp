/*
 * Finds the scene's controller, prepares its objects as the scene loads, and moves between panels
 * and scenes. Awake gathers the player data store, the ban check and the sign-in panel; Start then
 * opens panel 0 and launches the start-up sequence. Panel changes and scene loads run as tasks, so
 * a caller can return before the change is finished. BeginRequest and EndRequest bracket a request
 * and keep isRequesting and the busy indicator in step. The account settings are looked up at each
 * use instead of being kept in a field, and without them an operation does nothing or gives an
 * empty answer.
 */
#include "account/ke_LoginPro.h"

#include "account/ke_BanSystem.h"
#include "backend/ke_DataBaseUtils.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/framework/panels/ke_SignInPanel.h"

namespace rask {

namespace {
struct LoginProStatics {
  engine::Ref<ke_LoginPro> Instance;
};

constexpr const char* ChangeState = "change";
}  // namespace

// The reference is kept per engine, not in a global. An empty one is searched for again at the
// next call, so a controller loaded after a failed search is still found.
ke_LoginPro* ke_LoginPro::Instance() {
  engine::Engine* current = engine::Engine::CurrentOrNull();
  if (current == nullptr) return nullptr;
  auto& statics = current->Statics<LoginProStatics>();
  if (!statics.Instance) statics.Instance = current->FindObjectOfType<ke_LoginPro>(true);
  return statics.Instance.Get();
}

void ke_LoginPro::Awake() {
  engine::Engine& engine = GetEngine();
  engine::Engine::Scope scope(engine);
  if (ke_DataBase::Instance() == nullptr) {
    // The store keeps itself alive across scenes, so this happens once a run.
    engine.Instantiate(DataBaseTemplate);
  }
  // Looked up again because Instantiate may just have created the store. If there is still none,
  // the scene goes on with only the log entry.
  DataBase = ke_DataBase::Instance();
  if (!DataBase) engine.GetLog().Error("The login scene has no player data store; accounts will not work.");
  Ban = engine.FindObjectOfType<ke_BanSystem>(true);
  SignIn = GetComponentInChildren<ke_SignInPanel>(true);

  // Guest play starts hidden and unclickable; the ban check makes it available once no entry
  // matches the client's address.
  if (auto* guest = GuestButton.Get()) {
    guest->SetInteractable(false);
    guest->GetGameObject().SetActive(false);
  }
  SetShown(AdminPanelButon, false);
  SetShown(ClanButton, false);
}

void ke_LoginPro::Start() {
  StartTask("ChangePanelAnim", ChangePanelAnim(SignInPanelIndex));
  SetShown(LoadingUI, false);
  StartTask("DoStartSequence", DoStartSequence());
}

void ke_LoginPro::SetLogText(const std::string& text) {
  if (auto* label = LogText.Get()) label->SetText(text);
}

std::optional<SignUpRules> ke_LoginPro::GetSignUpRules() {
  engine::Engine::Scope scope(GetEngine());
  const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr) return std::nullopt;
  return SignUpRules{settings->FilterUserNames, settings->MinPasswordLenght,
                     settings->RequiredEmailVerification};
}

bool ke_LoginPro::IsFilteredName(const std::string& user) {
  engine::Engine::Scope scope(GetEngine());
  const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  return settings != nullptr && settings->FilterName(user);
}

// The stored value is a plain name only in RememberUserName mode. In RememberSession mode
// LoginProcess stores name and password joined by a colon, which must not end up in a name field.
std::string ke_LoginPro::RememberedUserName() {
  engine::Engine::Scope scope(GetEngine());
  const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr || settings->rememberMeBehave != RememberMeBehave::RememberUserName) return {};
  return settings->RememberCredentials();
}

void ke_LoginPro::RememberUserName(const std::string& user) {
  engine::Engine::Scope scope(GetEngine());
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr || settings->rememberMeBehave != RememberMeBehave::RememberUserName) return;
  settings->SetRememberCredentials(user);
}

void ke_LoginPro::ChangePanel(int id) { StartTask("ChangePanelAnim", ChangePanelAnim(id)); }

engine::Task ke_LoginPro::ChangePanelAnim(int id) {
  float wait = 0.0F;
  if (auto* animator = PanelAnim.Get()) {
    animator->Play(ChangeState, 0, 0.0F);
    wait = animator->GetCurrentAnimatorStateInfo(0).Length / 2.0F;
  }
  // A state of 0.8 s gives a wait of 0.4 s. Without an animator the wait stays 0 and the panels
  // switch without suspending the task.
  if (wait > 0.0F) co_await engine::WaitSeconds(wait);
  for (const auto& panel : Panels) SetShown(panel, false);
  // Every panel is already hidden here, so an id out of range leaves none visible.
  // ResetKeyPanelIndex is 7, so the scene needs at least eight entries in Panels.
  if (id >= 0 && static_cast<std::size_t>(id) < Panels.size()) {
    SetShown(Panels[static_cast<std::size_t>(id)], true);
  } else {
    GetEngine().GetLog().Warning("The login scene has no panel " + std::to_string(id) + ".");
  }
}

void ke_LoginPro::ShowTerms(bool show) { SetShown(TermsAndConditions, show); }

void ke_LoginPro::Continue() {
  engine::Engine::Scope scope(GetEngine());
  auto* settings = Settings("continue");
  if (settings == nullptr) return;
  StartTask("LoadSceneSecuence", LoadSceneSecuence(settings->OnLoginLoadLevel));
}

void ke_LoginPro::LoadAdminPanel() { StartTask("LoadSceneSecuence", LoadSceneSecuence("AdminPanel")); }

void ke_LoginPro::LoadClanMenu() { StartTask("LoadSceneSecuence", LoadSceneSecuence("ClanMenu")); }

engine::Task ke_LoginPro::LoadSceneSecuence(std::string scene) {
  // Alpha grows by 2 per second: at 0.02 s a frame that is 0.04, so a full fade takes about 25
  // frames or half a second. The reference is read again after each wait, so a fade object that
  // disappears ends the loop and the scene still loads.
  while (auto* fade = FadeAlpha.Get()) {
    if (fade->Alpha() >= 1.0F) break;
    fade->SetAlpha(fade->Alpha() + GetEngine().GetTime().DeltaTime() * 2.0F);
    co_await engine::EndOfFrame();
  }
  // With the fade already opaque this runs inside the caller, who may be
  // outside a frame; the scope names the engine (nothing waits inside it).
  engine::Engine::Scope scope(GetEngine());
  ke_DataBaseUtils::LoadLevel(scene);
}

std::string ke_LoginPro::Md5Sum(std::string_view input) { return ke_DataBaseUtils::Md5Sum(input); }

void ke_LoginPro::BeginRequest() {
  isRequesting = true;
  SetShown(LoadingUI, true);
  SetLogText("");
}

// Leaves the status line alone, so the message a flow has just set stays readable after the
// request.
void ke_LoginPro::EndRequest() {
  SetShown(LoadingUI, false);
  isRequesting = false;
}

void ke_LoginPro::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* target = object.Get()) target->SetActive(shown);
}

// Opens no engine scope of its own; Continue, Login and SinUp each open one before calling it.
ke_LoginProDataBase* ke_LoginPro::Settings(std::string_view forWhat) const {
  auto* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr) {
    GetEngine().GetLog().Warning("No account settings: cannot " + std::string(forWhat) + ".");
  }
  return settings;
}

}  // namespace rask
