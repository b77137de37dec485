// The players' mailbox on a server's outbox folder, and the step that opens
// the link mailed to a player through the game's HTTP client.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/net/FakeHttpClient.h"
#include "server/mail/Mailer.h"
#include "support/TempFolder.h"
#include "tools/rask/play/Mailbox.h"
#include "tools/rask/play/PlayMetrics.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/flows/ConfirmEmail.h"

namespace rask::play {
namespace {

using testing::TempFolder;

// Sends mail the way the game server does into its outbox folder.
void Mail(const std::filesystem::path& outbox, const std::string& to, const std::string& body) {
  server::OutboxMailer mailer(outbox, "no-reply@localhost");
  // ASSERT_TRUE leaves only this helper when it fails. The calling test records the failure and
  // runs on, so a later missing link may just be the result of a mail that was not written.
  ASSERT_TRUE(mailer.Send({to, "Confirm your R.A.S.K account", body}));
}

std::string Confirmation(const std::string& link) {
  // The link stands on a line of its own and is the only one in the body, so the first link found
  // is the one to open.
  return "Hello p1,\n\nplease confirm your e-mail address by opening this link:\n\n" + link +
         "\n\nIf you did not create this account, ignore this message.\n";
}

TEST(ReadMailLink, TheAddresseeAndTheFirstLinkOfTheBody) {
  struct Case {
    const char* text;
    const char* to;
    const char* link;
  };
  // The first case has CRLF line ends, an indented link with trailing spaces and a second link
  // that must lose to the first. The second has a lower-case header name, an address without angle
  // brackets and bare LF line ends. What is not found comes back as an empty string, and a missing
  // addressee does not hide the link.
  const Case cases[] = {
      {"To: <a@b.org>\r\nSubject: x\r\n\r\nopen\r\n  https://h/verify?token=1  \r\nhttp://other\r\n",
       "a@b.org", "https://h/verify?token=1"},
      {"to: a@b.org\n\nhttp://h/x\n", "a@b.org", "http://h/x"},
      // A link in a header is not the body's.
      {"To: <a@b.org>\r\nX-Link: http://header\r\n\r\nno link here\r\n", "a@b.org", ""},
      {"Subject: none\r\n\r\nhttp://h/x\r\n", "", "http://h/x"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const MailLink mail = ReadMailLink(c.text);
    EXPECT_EQ(mail.To, c.to) << c.text;
    EXPECT_EQ(mail.Link, c.link) << c.text;
  }
}

TEST(Mailbox, FindsTheNewestLinkMailedToAnAddress) {
  const TempFolder folder("rask-play-mailbox");
  const auto outbox = folder.Path() / "outbox";
  // The mailbox is made before its folder exists, and the same object has to find the mail written
  // later, so it must look at the folder on each call.
  Mailbox mailbox(outbox);
  // LinkFor has three answers: an error when the folder cannot be read, a success holding nothing
  // when no mail has come, and a success holding the link. Callers must test both levels before
  // they dereference.
  EXPECT_FALSE(mailbox.LinkFor("p1@example.org")) << "no folder: the server's outbox is not there";

  Mail(outbox, "p2@example.org", Confirmation("http://h/php/verify_email?token=two"));
  auto none = mailbox.LinkFor("p1@example.org");
  ASSERT_TRUE(none) << none.ErrorText();
  EXPECT_FALSE(none.Value()) << "no mail for p1 yet";

  Mail(outbox, "p1@example.org", Confirmation("http://h/php/verify_email?token=first"));
  Mail(outbox, "p1@example.org", Confirmation("http://h/php/verify_email?token=second"));
  // Written last and addressed to p1, this half-finished file would win as the newest mail if
  // names ending in .tmp were not passed over.
  folder.Write("outbox/.unfinished.eml.tmp", "To: <p1@example.org>\r\n\r\nhttp://h/half\r\n");
  auto link = mailbox.LinkFor("P1@Example.org");
  ASSERT_TRUE(link && link.Value()) << (link ? "no link" : link.ErrorText());
  EXPECT_EQ(*link.Value(), "http://h/php/verify_email?token=second");
  EXPECT_EQ(*mailbox.LinkFor("p2@example.org").Value(), "http://h/php/verify_email?token=two");
}

class MailedLink : public ::testing::Test {
 protected:
  // A game process with nothing but its HTTP client, running one flow.
  std::unique_ptr<PlayerSession> Player(const std::string& address, double timeoutSeconds = 5.0) {
    PlayerScript script;
    Flow flow("confirm");
    // The flow has this single step, so the player is finished as soon as the step succeeds or
    // fails, and outcome 0 is the step's own result. The players of one test share the fixture's
    // HTTP client and mailbox.
    flow.Then(login::OpenMailedLink(address, mailbox, timeoutSeconds));
    script.Add(std::move(flow));
    SessionConfig config;
    config.Http = http;
    config.HostPath = "http://game.test/php/";
    auto player = std::make_unique<PlayerSession>(std::move(config), std::move(script), metrics);
    EXPECT_TRUE(player->Start());
    return player;
  }

  static void Run(PlayerSession& player, int ticks) {
    // The tick count is an upper limit: the loop ends early once the player has finished.
    for (int i = 0; i < ticks && !player.Finished(); ++i) player.Tick();
  }

  // The folder must be declared before the mailbox, whose initializer reads its path. Members are
  // also destroyed in reverse, so the folder goes after its users.
  const TempFolder folder{"rask-play-mailed-link"};
  std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>(folder.Path());
  std::shared_ptr<net::FakeHttpClient> http = std::make_shared<net::FakeHttpClient>();
  PlayMetrics metrics;
};

TEST_F(MailedLink, OpensTheLinkWithAGetAndAcceptsOnlyA200) {
  const std::string link = "http://game.test/php/verify_email?token=abc123";
  Mail(folder.Path(), "p1@example.org", Confirmation(link));
  for (const long status : {200L, 404L}) {
    SCOPED_TRACE(status);
    // The mail stays in the outbox, so the second round's new player finds the same link. Clearing
    // the record makes request 0 belong to this round's player.
    http->ClearRecord();
    auto player = Player("p1@example.org");
    Run(*player, 3);
    ASSERT_EQ(http->Requests().size(), 1U);
    EXPECT_EQ(http->Requests()[0].Method, net::Method::Get);
    EXPECT_EQ(http->Requests()[0].Url, link);
    ASSERT_TRUE(http->Respond(
        http->Last(),
        status == 200 ? "Your e-mail address is confirmed.\n" : "This link is unknown or was already used.\n",
        status));
    Run(*player, 3);
    ASSERT_TRUE(player->Finished());
    const FlowOutcome& outcome = player->Script().Outcomes()[0];
    if (status == 200) {
      EXPECT_EQ(outcome.State, FlowState::Completed) << outcome.Why;
    } else {
      // The failure text is built from the address, the status and the reply's body, without the
      // body's final line break.
      EXPECT_EQ(
          outcome.Why,
          "the link mailed to p1@example.org was answered 404: This link is unknown or was already used.");
    }
  }
}

TEST_F(MailedLink, WaitsForTheMailAndGivesUpNamingTheMailbox) {
  auto player = Player("late@example.org", 0.5);
  // Five ticks stay within the 0.5 s limit while the mailbox is still empty. The hundred ticks
  // given to the second player below run past that limit.
  Run(*player, 5);
  EXPECT_FALSE(player->Finished()) << "the server may still be writing it";
  Mail(folder.Path(), "late@example.org", Confirmation("http://game.test/php/verify_email?token=late"));
  Run(*player, 3);
  ASSERT_EQ(http->Requests().size(), 1U) << "found once it came";

  auto nobody = Player("nobody@example.org", 0.5);
  Run(*nobody, 100);
  ASSERT_TRUE(nobody->Finished());
  const FlowOutcome& outcome = nobody->Script().Outcomes()[0];
  // The failed step names the folder that was watched, which tells the user where the mail was
  // expected.
  EXPECT_NE(outcome.FailedStep.find(folder.Path().string()), std::string::npos) << outcome.FailedStep;
  EXPECT_NE(outcome.Why.find("timed out"), std::string::npos);
}

}  // namespace
}  // namespace rask::play
