#pragma once
// The start-up ban check of the login scene: it fetches the list of bans,
// shows the ban notice when the client's address is banned, makes guest play
// available, switches the login panels by the user-limit flag, and then,
// unless the address is banned, lets the start-up go on with a remembered
// sign-in. Before a sign-in hands the player to the data store it also tells
// whether the account itself is banned.

#include <string>
#include <vector>

#include "account/SceneLink.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class ke_LoginPro;

struct BanUserInfo {
  std::string User;
  std::string Reason;
  std::string IP;
  std::string BannedBy;
};

class ke_BanSystem : public engine::Component {
 public:
  // The ban notice and its text.
  engine::Ref<engine::GameObject> BannedUI;
  engine::Ref<engine::ui::Text> BannedText;
  // Switched by the user-limit flag when nobody is banned.
  engine::Ref<engine::GameObject> Signin;
  engine::Ref<engine::GameObject> newUser;
  engine::Ref<engine::GameObject> signup;
  engine::Ref<engine::GameObject> Fg;
  std::vector<BanUserInfo> BanList;
  SceneLink<ke_LoginPro> Login;

  // Starts GetBanList.
  void Process();
  // Fetches and applies the ban list, then continues the start-up: a
  // remembered sign-in only for a client whose address is not banned.
  engine::Task GetBanList();
  // Every entry for the client's address goes to OnBan; when none matched,
  // guest play becomes available. True when the address is banned.
  bool CheckBan();
  // True (notice shown, "Ban detected!" logged) when the account is listed.
  bool CheckBanAccount(const std::string& userName);
  // Shows the ban notice for BanList[index].
  void OnBan(int index);

 protected:
  void Awake() override;

 private:
  void EnableGuestPlay();
};

}  // namespace rask
