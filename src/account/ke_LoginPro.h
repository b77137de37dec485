#pragma once
// The login scene controller. It makes sure the player data store exists,
// fades the scene in, runs the start-up (init handshake, version check, the
// ban check, a remembered sign-in), owns the scene's panels (one visible at a
// time), the status line, the busy indicator and the fade to the next scene,
// and runs the account requests: sign-in, registration, guest play, password
// change and recovery, sign-out.
//
// The operations are split by concern over several files:
//   ke_LoginPro.cpp           creation, panels, fades, scene changes
//   ke_LoginPro_StartUp.cpp   DoStartSequence, InitRequest, RetryInitRequest,
//                             CheckSessionCredentials
//   ke_LoginPro_SignIn.cpp    Login, SinUp, PlayAsGuest, ErrorType
//   ke_LoginPro_Password.cpp  ChangePassword, RequestNewPassword, ResetPassword, SignOut
//
// Every request flow guards itself with isRequesting: while it is set, the
// entry operations do nothing. Tasks run on the controller's object and end
// with the scene. Nothing typed as a password is ever written to the log.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/ke_BanSystem.h"
#include "backend/LoginUserInfo.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIEvent.h"
#include "platform/engine/world/Animator.h"
#include "platform/framework/panels/LoginSceneHost.h"
#include "platform/framework/panels/ke_SignInPanel.h"

namespace rask {

class ke_LoginProDataBase;

class ke_LoginPro : public engine::Component, public LoginSceneHost {
 public:
  // Panel indices the flows open.
  static constexpr int SignInPanelIndex = 0;
  static constexpr int NotActivePanelIndex = 2;
  static constexpr int SignedInPanelIndex = 3;
  static constexpr int ResetKeyPanelIndex = 7;

  // ---- set by the scene ----
  std::vector<engine::Ref<engine::GameObject>> Panels;
  engine::Ref<engine::GameObject> LoadingUI;
  engine::Prefab DataBaseTemplate;
  engine::Ref<engine::GameObject> TermsAndConditions;
  engine::Ref<engine::GameObject> AdminPanelButon;
  engine::Ref<engine::GameObject> ClanButton;
  engine::Ref<engine::GameObject> OutdatedUI;
  // Notice shown when the init handshake fails, with the reason; its retry
  // button calls RetryInitRequest.
  engine::Ref<engine::GameObject> InitErrorUI;
  engine::Ref<engine::ui::Text> InitErrorText;
  engine::Ref<engine::Animator> PanelAnim;
  engine::Ref<engine::ui::Text> LogText;
  engine::Ref<engine::ui::Text> LoginSuccessText;
  engine::Ref<engine::ui::CanvasGroup> FadeAlpha;
  engine::Ref<engine::ui::Button> GuestButton;
  engine::Ref<engine::GameObject> Signin;
  // Raised after a successful sign-in / at sign-out.
  engine::ui::UIEvent<> OnLogin;
  engine::ui::UIEvent<> OnLogOut;

  // ---- state ----
  bool isRequesting = false;
  engine::Ref<ke_DataBase> DataBase;
  bool isLogin = false;
  // The signed-in user's record, the same one the data store holds.
  std::shared_ptr<LoginUserInfo> LocalUserInfo;
  engine::Ref<ke_BanSystem> Ban;
  engine::Ref<ke_SignInPanel> SignIn;

  // The controller of the loaded scenes, found on first use and cached; null
  // when none is loaded.
  static ke_LoginPro* Instance();

  void SetLogText(const std::string& text) override;
  // The account settings' rules for the framework's sign-up and sign-in
  // panels.
  std::optional<SignUpRules> GetSignUpRules() override;
  bool IsFilteredName(const std::string& user) override;
  std::string RememberedUserName() override;
  void RememberUserName(const std::string& user) override;
  // Starts ChangePanelAnim(id).
  void ChangePanel(int id) override;
  // Plays the animator state "change" from its beginning, waits half of its
  // length, then hides every panel and shows panel id. Transitions started
  // during another run alongside it; the last to finish decides.
  engine::Task ChangePanelAnim(int id);
  void ShowTerms(bool show);
  // Fade out, then load the scene named by the settings' OnLoginLoadLevel.
  void Continue();
  void LoadAdminPanel();
  void LoadClanMenu();
  // At the end of each frame raises the fade by twice the frame time until
  // it is opaque, then loads the scene.
  engine::Task LoadSceneSecuence(std::string scene);

  // The start-up: fade-in, then InitRequest.
  engine::Task DoStartSequence();
  // The init handshake and what follows it (see the .cpp). When it cannot
  // reach the server, the loading overlay gives way to InitErrorUI.
  engine::Task InitRequest();
  // The retry button of InitErrorUI: hides the notice and runs the init
  // handshake again; nothing while one is running.
  void RetryInitRequest();
  // Signs a remembered player in: true when a sign-in was started.
  bool CheckSessionCredentials();

  // The last reset key sent; empty until a reset key was requested.
  const std::string& GetKey() const { return lastKey; }
  // The client's address as the init script reported it.
  const std::string& CurrentIp() const { return currentIP; }
  static std::string Md5Sum(std::string_view input);

  // ---- sign-in, registration, guest play ----
  // Starts LoginProcess unless a request runs or the settings are missing.
  void Login(const std::string& user, const std::string& pass) override;
  // Posts the credentials; on "success" parses the user record, checks the
  // account against the ban list (a banned one goes no further), waits for
  // the clan's basic information, hands the record to the data store and the
  // sign-in panel, remembers the session when asked to, and after 1 s
  // continues or shows panel 3. A refusal shows its message and starts
  // nothing more; an unreadable record ends with a message. The busy state
  // ends with it, except under a ban notice. A social sign-in also sends the
  // player's Facebook access token, and is not remembered.
  engine::Task LoginProcess(std::string user, std::string pass,
                            std::optional<std::string> socialToken = std::nullopt);
  // Starts RegisterProcess unless a request runs or the settings are missing.
  void SinUp(const std::string& user, const std::string& nick, const std::string& pass,
             const std::string& email) override;
  // The same for the social sign-in: the registration and the sign-in after
  // it carry the Facebook access token (never logged).
  void SinUp(const std::string& user, const std::string& nick, const std::string& pass,
             const std::string& email, std::optional<std::string> socialToken);
  // Posts the registration; "success" (or code 3) hands over to a sign-in
  // with the same credentials, which then owns the busy state.
  engine::Task RegisterProcess(std::string user, std::string nick, std::string pass, std::string email,
                               std::optional<std::string> socialToken = std::nullopt);
  // Marks the store's player as a guest and continues to the next scene.
  void PlayAsGuest();
  // The message for a server refusal in the status line. With credentials,
  // code 3 (user already registered) signs in with them.
  void ErrorType(const std::string& error);
  void ErrorType(const std::string& error, const std::string& user, const std::string& pass,
                 const std::optional<std::string>& socialToken = std::nullopt);

  // ---- passwords and sign-out ----
  // Changes the signed-in player's password; signed out, only the message
  // "Need login to request a password change." appears.
  void ChangePassword(const std::string& pass, const std::string& newpass) override;
  engine::Task ChangePasswordRequest(std::string pass, std::string newpass);
  // Step 1 of the recovery: makes a new reset key (GetKey) and asks the
  // server to mail the player a key.
  void RequestNewPassword(const std::string& user, const std::string& email) override;
  engine::Task PasswordRequest(std::string user, std::string email);
  // Step 2 of the recovery, with the key the player typed from the e-mail.
  void ResetPassword(const std::string& user, const std::string& pass, const std::string& key) override;
  engine::Task ResetPasswordCall(std::string user, std::string pass, std::string key);
  // Signs the store out, deletes the remembered credentials, clears the
  // sign-in panel, shows panel 0, raises OnLogOut and hides the admin
  // button; the controller forgets the signed-in record too.
  void SignOut();

 protected:
  void Awake() override;
  void Start() override;

 private:
  // Sign-ins in flight; a flow that handed over to one leaves the busy
  // state to it.
  struct SignInCounter {
    explicit SignInCounter(int& count) : counter(count) { ++counter; }
    ~SignInCounter() { --counter; }
    SignInCounter(const SignInCounter&) = delete;
    SignInCounter& operator=(const SignInCounter&) = delete;
    int& counter;
  };

  // Sets the busy flag, shows the indicator and clears the status line.
  void BeginRequest();
  // Hides the indicator and clears the busy flag.
  void EndRequest();
  static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
  // The settings asset; logs and gives null when it is missing.
  ke_LoginProDataBase* Settings(std::string_view forWhat) const;
  // A remembered session that the sign-in script answered with "already
  // registered" (code 3) would be refused the same way at every start: it is
  // deleted.
  void ForgetRefusedSession(const std::string& reply, const std::string& user, const std::string& pass);
  // Hides the loading overlay and shows InitErrorUI with the reason.
  void ShowInitError(const std::string& errorText);
  // Shown when a sign-in reply carried a record that could not be read.
  void EndUnreadableRecord(const std::string& why);

  std::string lastKey;
  std::string currentIP;
  int signInsRunning = 0;
};

}  // namespace rask
