#pragma once
// The player's profile window in the lobby: the signed-in user's nick name,
// totals, coins, clan and play time, kept current through the data store's
// change event while the window is enabled; the nick and password forms
// (each re-confirms the player with the password typed at sign-in); the
// ranking window and sign-out. The window's buttons call the operations;
// the framework calls Instance() and OnLogin() to refresh it after the
// player paid for a clan.
//
//   ke_UserProfile.cpp        fields, lifecycle, filling, panels, sign-out
//   ke_UserProfile_Forms.cpp  nick and password changes, the message line
//
// Requests run as tasks on the window's object; a second press while one of
// the same kind is in flight sends nothing. Nothing typed as a password is
// logged.

#include <memory>
#include <string>

#include "backend/LoginUserInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class ke_DataBase;

class ke_UserProfile : public engine::Component {
 public:
  // Name of the one-shot timer that clears the message line.
  static constexpr const char* CleanLogTimer = "CleanLog";
  static constexpr float LogSeconds = 5.0F;

  // ---- set by the scene; labels marked optional may stay empty ----
  engine::Ref<engine::ui::Text> NameText;         // optional
  engine::Ref<engine::ui::Text> ProfileNameText;  // optional
  engine::Ref<engine::ui::Text> ScoreText;
  engine::Ref<engine::ui::Text> KillsText;
  engine::Ref<engine::ui::Text> DeathsText;
  engine::Ref<engine::ui::Text> PlayTimeText;
  engine::Ref<engine::ui::Text> CoinsText;
  engine::Ref<engine::ui::Text> BarCoinsText;  // optional
  // Its parent object is hidden for a player in no clan.
  engine::Ref<engine::ui::Text> ClanText;
  engine::Ref<engine::ui::Text> LogText;  // optional
  engine::Ref<engine::GameObject> ProfileWindow;
  engine::Ref<engine::GameObject> SettingsWindow;
  engine::Ref<engine::GameObject> ChangeNameWindow;
  engine::Ref<engine::GameObject> SuccessWindow;
  engine::Ref<engine::GameObject> ChangeNameButton;
  engine::Ref<engine::ui::InputField> CurrentPassNick;
  engine::Ref<engine::ui::InputField> NewNickInput;
  engine::Ref<engine::ui::InputField> CurrentPassInput;
  engine::Ref<engine::ui::InputField> NewPassInput;
  engine::Ref<engine::ui::InputField> RePassInput;

  // ---- state ----
  bool isSettingOpen = false;
  bool isOpen = false;

  // The window of the loaded scenes, found on first use and cached; none
  // when no profile window is loaded.
  static ke_UserProfile* Instance();

  // The store's change event: refreshes (the argument is not read).
  void OnUpdateData(const std::shared_ptr<LoginUserInfo>& userInfo);
  // Fills the labels from the store's record and shows the window's object;
  // nothing without a store or record.
  void OnLogin();
  // Opens ProfileWindow when it is hidden, else closes it (isOpen follows);
  // opening refreshes, closing puts the settings and the nick form away too.
  void OnProfile();
  // Opens SettingsWindow when it is hidden, else closes it (isSettingOpen
  // follows): one press, one change, however the panel was last hidden.
  void OnSettings();

  // Checks, in order: the current password equals the one typed at sign-in
  // ("Password doesn't match!"), the new nick is not empty ("Empty nick
  // name") and has 3 or more characters ("Nick name should have 3 or more
  // characters"); then starts SetChangeName. The first failed check ends it.
  void ChangeName();
  // Checks, in order: the current password ("Password doesn't match!"), new
  // equals repeat ("New password doesn't match!"), the new one has at least
  // MinPasswordLenght characters ("Password should have N or more
  // character"); then starts SetChangePass.
  void ChangePass();
  // DataBase "typ" 4. "successcn" renames the record and the name labels and
  // shows SuccessWindow; a failure or refusal is logged only.
  engine::Task SetChangeName(std::string nick);
  // ChangePassword script. "success" makes newpass the password kept for
  // re-confirmation and shows SuccessWindow; a failure is logged as
  // "Error: <text>" and shown; a refusal shows its message (the login
  // scene's words for the account error codes).
  engine::Task SetChangePass(std::string pass, std::string newpass);

  // Shows t in LogText (when set) and clears it 5 seconds later ("CleanLog").
  void SetLog(std::string t);
  void CleanLog();
  // Signs the store out (an empty record, not signed in, no password kept),
  // forgets the remembered session, signs out of the multiplayer service and
  // loads the login scene.
  void SignOut();
  // Opens the ranking window of the loaded scenes, when there is one.
  void OpenRanking();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The store when it exists and has a record; logged otherwise.
  ke_DataBase* StoreWithUser(const char* forWhat) const;
  // Shows message and logs it: the failed check of a form.
  void RefuseForm(const std::string& message);
};

}  // namespace rask
