// The support panel on the real login scene: the login controller's sign-in
// notification lifts its cover, the player slides it in, writes and sends a
// ticket, and the answer shows on the login scene's status line.

#include <gtest/gtest.h>

#include "account/LoginSceneFixture.h"
#include "game/lobby/SupportPanel.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UIFactory.h"
#include "profile/ke_UserSupport.h"

namespace rask::testing {
namespace {

// Adds helpers that take paths relative to the login scene's canvas, as the panel's own path
// constants are written.
class SupportOnLoginScene : public LoginSceneFixture {
 protected:
  // The set-up is in SetUp and not in a constructor because ASSERT_NE returns from the function on
  // failure, which a constructor does not allow.
  void SetUp() override {
    LoginSceneFixture::SetUp();
    Step();
    // The login scene carries the panel.
    support = engine->FindObjectOfType<ke_UserSupport>();
    ASSERT_NE(support, nullptr);
  }
  std::string Path(const char* below) { return std::string(LoginScenePaths::Canvas) + "/" + below; }
  // An object counts as shown when Find returns it; a lifted cover is no longer found.
  bool Shown(const char* below) { return engine->Find(Path(below)) != nullptr; }
  // The path is a temporary string, so its c_str is valid just until the call ends and must not be
  // kept.
  bool Press(const char* below) { return Click(Path(below).c_str()); }
  bool Write(const char* below, const std::string& text) { return Type(Path(below).c_str(), text); }
  std::string LabelText(const char* below) {
    engine::GameObject* object = engine->Find(Path(below));
    auto* label = object != nullptr ? object->GetComponent<engine::ui::Text>() : nullptr;
    // The marker tells a missing label from one that is shown with empty text.
    return label != nullptr ? label->GetText() : std::string("<not shown>");
  }

  ke_UserSupport* support = nullptr;
};

TEST_F(SupportOnLoginScene, ASignedInPlayerSendsATicket) {
  EXPECT_TRUE(Shown(SupportPanelPaths::LoginBlock));
  FinishStartUp();
  SignInAsPlayer("alice", "pw1");
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alice", "Alice")));
  Settle();
  ASSERT_TRUE(Login().isLogin);
  EXPECT_FALSE(Shown(SupportPanelPaths::LoginBlock));
  // Signing in makes the panel ask the server about the player by itself, using the nick name and
  // not the login name.
  const net::RecordedRequest* check = LastRequestTo("ke_Support");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->Field("type"), "2");
  EXPECT_EQ(check->Field("name"), "Alice");
  ASSERT_TRUE(Answer("ke_Support", "none"));

  ASSERT_TRUE(Press(SupportPanelPaths::ShowButton));
  // The panel slides in over several steps and rests at x = 0.
  Step(20);
  ASSERT_EQ(engine::ui::GetRect(*Find(Path(SupportPanelPaths::Panel).c_str()))->AnchoredPosition().x, 0.0F);
  ASSERT_TRUE(Write(SupportPanelPaths::Title, "Lag"));
  ASSERT_TRUE(Write(SupportPanelPaths::Content, "The game lags in every match"));
  ASSERT_TRUE(Press(SupportPanelPaths::SubmitButton));
  const net::RecordedRequest* sent = LastRequestTo("ke_Support");
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->Field("type"), "1");
  EXPECT_EQ(sent->Field("title"), "Lag");
  ASSERT_TRUE(Answer("ke_Support", "success"));
  EXPECT_EQ(StatusLine(), "Summited!");
  EXPECT_EQ(LabelText(SupportPanelPaths::Reply), "AWAITING FOR REPLY...");

  // The cover must return at sign-out, so that the panel is closed off again without a player.
  Login().SignOut();
  Step();
  EXPECT_TRUE(Shown(SupportPanelPaths::LoginBlock));
}

}  // namespace
}  // namespace rask::testing
