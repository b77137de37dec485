/*
 * Checks ke_UserSupport, the panel where a player writes one support ticket, sees its reply and
 * closes it. The tests follow a ticket through its three requests, submit, check and close, by
 * calling the panel's methods and answering the requests by hand. Between calls they look at the
 * flags for requests under way, the loading sign, the buttons and the reply window. The last test
 * covers the panel's slide, which moves by frame time and can turn round halfway.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/RectTransform.h"
#include "profile/ProfileFixture.h"
#include "profile/ke_UserSupport.h"

namespace rask::testing {
namespace {

using engine::LogLevel;

class UserSupportTest : public ProfileTest {
 protected:
  // ReplyWindow and Loading are created active on purpose: the first test finds them hidden
  // without any Step, which shows that the panel puts its own parts into their starting state.
  UserSupportTest() {
    engine::Engine::BuildBatch batch(*engine);
    panelObject = &Child("Support");
    support = &panelObject->AddComponent<ke_UserSupport>();
    support->LoginBlock = &Child("LoginBlock");
    support->ReplyWindow = &Child("ReplyWindow");
    support->Loading = &Child("Loading");
    support->TitleInput = &Input("Title");
    support->ContentInput = &Input("Content");
    support->SummitButton = &Button("Submit");
    support->CloseButton = &Button("Close");
    support->MessageText = &Label("Message");
    support->ReplyText = &Label("Reply");
    support->WindowTransform = panelObject;
    // Starts the panel 141 units from the edge at 0, so the slide test has a known distance to
    // cover. The y value of 25 is there to show that the slide leaves it alone.
    engine::ui::GetRect(*panelObject)->SetAnchoredPosition({141.0F, 25.0F});
  }

  // Calls CheckTexts by hand after filling the fields, since that call is what updates the submit
  // button.
  void Write(const std::string& title, const std::string& content) {
    support->TitleInput->SetText(title);
    support->ContentInput->SetText(content);
    support->CheckTexts();
  }
  // Idle means both that no request is under way and that the loading sign is off, so a sign left
  // showing after the last reply fails the check.
  bool Idle() const { return !support->AnyRequestInFlight() && !support->Loading->ActiveSelf(); }
  float X() const { return engine::ui::GetRect(*panelObject)->AnchoredPosition().x; }

  engine::GameObject* panelObject = nullptr;
  ke_UserSupport* support = nullptr;
};

TEST_F(UserSupportTest, StartsCoveredAndIdle) {
  EXPECT_TRUE(support->LoginBlock->ActiveSelf());
  EXPECT_FALSE(support->ReplyWindow->ActiveSelf());
  EXPECT_FALSE(support->Loading->ActiveSelf());
  EXPECT_FALSE(support->SummitButton->Interactable());
  EXPECT_FALSE(support->CloseButton->Interactable());
  EXPECT_EQ(support->DataBase.Get(), store);
}

TEST_F(UserSupportTest, TheSubmitButtonNeedsThreeAndFourteenCharacters) {
  struct Case {
    const char* title;
    const char* content;
    bool clickable;
  };
  // Each limit is tried from both sides: two and three characters for the title, 13 ("thirteen
  // char") and 14 ("fourteen chars") for the content. The accented title is three letters in five
  // bytes.
  const Case cases[] = {
      {"ab", "a message long enough", false},
      {"abc", "thirteen char", false},
      {"abc", "fourteen chars", true},
      {"\xC3\xA9t\xC3\xA9", "fourteen chars", true},  // three letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " / " + c.content);
    Write(c.title, c.content);
    EXPECT_EQ(support->SummitButton->Interactable(), c.clickable);
  }
}

TEST_F(UserSupportTest, SigningInLiftsTheCoverAndChecksTheOpenTicket) {
  support->OnLogin();
  EXPECT_FALSE(support->LoginBlock->ActiveSelf());
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Url, std::string(TestHostPath) + "ke_Support.php");
  // Support requests go by nick, not login name: both the name field and the hash use "Alice".
  // Type 2 asks for an open ticket, 1 submits one and 5 closes one.
  EXPECT_EQ(http->Requests().back().Fields,
            Fields({{"hash", Hash("Alice")}, {"name", "Alice"}, {"type", "2"}}));
  EXPECT_TRUE(support->checking);
  EXPECT_FALSE(support->sending) << "a check is no submit";
  EXPECT_TRUE(support->Loading->ActiveSelf());

  // The reply has four parts split by bars: the word "reply", the player's message, the answer and
  // the ticket number. Here the answer is empty, so the panel shows its waiting text and leaves
  // the close button off, and 42 is kept for a later close.
  Answer(http->Last(), "reply|My gun jams||42");
  EXPECT_TRUE(Idle());
  EXPECT_EQ(support->MessageText->GetText(), "My gun jams");
  EXPECT_EQ(support->ReplyText->GetText(), "AWAITING FOR REPLY...");
  EXPECT_FALSE(support->CloseButton->Interactable()) << "unchanged";
  EXPECT_EQ(support->PendingReplyID, 42);
  EXPECT_TRUE(support->ReplyWindow->ActiveSelf());

  support->OnLogOut();
  EXPECT_TRUE(support->LoginBlock->ActiveSelf());
  EXPECT_TRUE(support->ReplyWindow->ActiveSelf()) << "the ticket stays under the cover";
}

TEST_F(UserSupportTest, AnAnsweredTicketCanBeClosedWithTheIdOfTheLastCheck) {
  support->OnLogin();
  // Same reply with the answer filled in, which is what turns the close button on.
  Answer(http->Last(), "reply|My gun jams|Fixed in 1.1|42");
  EXPECT_EQ(support->ReplyText->GetText(), "Fixed in 1.1");
  EXPECT_TRUE(support->CloseButton->Interactable());

  support->CloseTicket();
  EXPECT_FALSE(support->CloseButton->Interactable());
  // The number sent is the one kept from the check, so a ticket can be closed only after a check
  // has delivered its number.
  EXPECT_EQ(http->Requests().back().Fields,
            Fields({{"hash", Hash("Alice")}, {"name", "Alice"}, {"id", "42"}, {"type", "5"}}));
  Answer(http->Last(), "success");
  EXPECT_FALSE(support->ReplyWindow->ActiveSelf());
  EXPECT_TRUE(Idle());
}

TEST_F(UserSupportTest, CheckRepliesWithoutAReadableTicketChangeNothing) {
  // In order: no ticket at all, too few parts, and a ticket number that is not a number. Each has
  // to leave the panel unchanged but end the check, otherwise the next OnLogin in the loop would
  // send nothing.
  for (const char* body : {"none", "reply|only two", "reply|msg|answer|forty-two"}) {
    SCOPED_TRACE(body);
    support->OnLogin();
    Answer(http->Last(), body);
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(support->ReplyWindow->ActiveSelf());
    EXPECT_EQ(support->PendingReplyID, 0);
  }
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Warning, "unreadable ticket check reply"));
}

TEST_F(UserSupportTest, ASubmittedTicketAwaitsItsReply) {
  Write("Lag", "The game lags in every match");
  support->Send();
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Fields, Fields({{"hash", Hash("Alice")},
                                                    {"name", "Alice"},
                                                    {"title", "Lag"},
                                                    {"content", "The game lags in every match"},
                                                    {"type", "1"}}));
  EXPECT_FALSE(support->SummitButton->Interactable());
  // Calls Send directly, past the disabled button, so it is the method itself that holds back the
  // second submit.
  support->Send();
  EXPECT_EQ(http->Requests().size(), 1U) << "one submit at a time";

  Answer(http->Last(), "success");
  EXPECT_TRUE(Idle());
  // The reply is just "success" and carries no text, so the message shown comes from what the
  // player typed.
  EXPECT_EQ(support->MessageText->GetText(), "The game lags in every match");
  EXPECT_EQ(support->ReplyText->GetText(), "AWAITING FOR REPLY...");
  EXPECT_FALSE(support->CloseButton->Interactable());
  EXPECT_TRUE(support->ReplyWindow->ActiveSelf());
  EXPECT_FALSE(support->SummitButton->Interactable()) << "until the texts are checked again";
}

TEST_F(UserSupportTest, EachRequestKindHoldsItsOwnFlag) {
  Write("Lag", "The game lags in every match");
  support->Send();
  // Kept in a variable because http->Last() will point to the check once OnLogin has sent it.
  const net::HttpRequestPtr submit = http->Last();
  support->OnLogin();
  support->OnLogin();
  ASSERT_EQ(http->Requests().size(), 2U) << "one submit and one check, each once";

  // The check ends first: the submit is still out.
  Answer(http->Last(), "none");
  // The two flags are separate, so the end of the check must not clear the submit's flag. With one
  // shared flag the loading sign would vanish and a second ticket could go out.
  EXPECT_TRUE(support->sending);
  EXPECT_FALSE(support->checking);
  EXPECT_TRUE(support->Loading->ActiveSelf());
  Write("Lag", "The game lags in every match");
  support->Send();
  EXPECT_EQ(http->Requests().size(), 2U) << "no second ticket while the first is out";

  Answer(submit, "success");
  EXPECT_TRUE(Idle());
}

TEST_F(UserSupportTest, RefusedAndFailedRequestsReturnToIdle) {
  Write("Lag", "The game lags in every match");
  support->Send();
  Answer(http->Last(), "ticket limit");
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Warning, "ticket limit"));
  EXPECT_FALSE(support->ReplyWindow->ActiveSelf());
  EXPECT_TRUE(Idle());

  // Sent again without filling the fields, so a refusal must leave the typed texts in place as
  // well as free the panel for another try.
  support->Send();
  ASSERT_TRUE(Fail(http->Last(), net::TransportError::CannotResolve));
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Error, "Cannot resolve destination host"));
  EXPECT_TRUE(Idle());
}

TEST_F(UserSupportTest, NothingIsSentWithoutASignedInPlayerOrBothTexts) {
  Write("", "The game lags in every match");
  support->Send();
  Write("Lag", "");
  support->Send();
  // Signing out comes last because it blocks sending by itself and would hide whether the two
  // empty-text cases were refused for their own reason.
  store->SignOut();
  Write("Lag", "The game lags in every match");
  support->Send();
  EXPECT_TRUE(http->Requests().empty());
}

TEST_F(UserSupportTest, TheTicketOwnerFollowsTheNickName) {
  // Changed after the store's login, so the request has to read the nick when it is sent and not
  // use a copy from sign-in.
  user->NickName = "Ally";
  support->OnLogin();
  EXPECT_EQ(http->Requests().back().Field("name"), "Ally");
  EXPECT_EQ(http->Requests().back().Field("hash"), Hash("Ally"));
}

TEST_F(UserSupportTest, TheSlideRunsAtTenTimesItsSpeedAndReversesFromWhereItIs) {
  // The Step comes first because Show moves the panel within the call and needs a frame time to do
  // it with. The way in runs 141, 91, 41, so the second Show turns round at 41.
  Step();           // frame time 0.05 s: 50 units a frame
  support->Show();  // the slide's first step runs at once
  EXPECT_FLOAT_EQ(X(), 91.0F);
  Step();
  EXPECT_FLOAT_EQ(X(), 41.0F);

  support->Show();
  EXPECT_FALSE(support->ShowWindow);
  EXPECT_FLOAT_EQ(X(), 91.0F) << "back out from 41, not from the end";
  Step();
  EXPECT_FLOAT_EQ(X(), 141.0F);
  // The panel already stands at 141. This extra frame lets the slide task finish, and the position
  // must not run past its end.
  Step();
  EXPECT_FALSE(support->IsTaskRunning(ke_UserSupport::SlideTask));
  EXPECT_FLOAT_EQ(engine::ui::GetRect(*panelObject)->AnchoredPosition().y, 25.0F);

  support->Show();
  // From 141 the moves go 91, 41 and then -9, which is cut to 0. The exact comparison below works
  // because the end value is set and not summed up.
  Step(5);
  EXPECT_EQ(X(), 0.0F) << "ends exactly at the edge";
}

}  // namespace
}  // namespace rask::testing
