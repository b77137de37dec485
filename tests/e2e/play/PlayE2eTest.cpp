// `rask play` end to end: five players through every flow against the
// embedded server and against a separately started `rask serve`, and the
// bad input that must end a run quickly with a clear message.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "PlayProcess.h"
#include "support/LoopbackServer.h"
#include "support/SecretPipe.h"
#include "support/TempFolder.h"

namespace rask::play::e2e {
namespace {

using testing::LoopbackServer;
using testing::ReadText;
using testing::SecretPipe;
using testing::TempFolder;

constexpr double RunLimit = 240.0;
// Bad input is found at the first player's start-up: well before any
// step's own time-out.
constexpr double BadInputLimit = 30.0;

// The flows every run of five shows, with player 1 on the main path.
const char* const EveryFlow[] = {
    "startup",        "register",           "enter-lobby",    "profile-nick",         "clan-create",
    "match",          "remembered-sign-in", "support-ticket", "password-change",      "profile-sign-out",
    "sign-in",        "support-check",      "sign-out",       "sign-in-new-password", "guest",
    "wrong-password", "taken-name",         "facebook",       "facebook-again",       "match-hud"};

// Holds the demands common to each complete run of five, whichever server it used. Its ASSERTs
// leave only this function, not the calling test, which goes on with its own checks.
void ExpectEveryFlowCompleted(const nlohmann::json& summary) {
  EXPECT_EQ(summary["players"], 5);
  EXPECT_EQ(summary["playersSucceeded"], 5) << summary["failedPlayers"].dump(2);
  EXPECT_EQ(summary["exitStatus"], 0);
  // A run that was broken off carries its message here, as the bad-input test reads it; otherwise
  // the value is null.
  EXPECT_TRUE(summary["fatal"].is_null());
  EXPECT_EQ(summary["flowsNotCompleted"], 0);
  EXPECT_EQ(summary["errorsByKind"]["unexpected_reply"], 0);
  EXPECT_EQ(summary["errorsByKind"]["transport"], 0);
  for (const char* flow : EveryFlow) {
    // Reading a missing key from a const json object is undefined, so the flow's presence is
    // checked before its counts are read.
    ASSERT_TRUE(summary["flows"].contains(flow)) << flow;
    // Once is enough, as the players take different paths, but a single failed attempt by any of
    // them counts against the run.
    EXPECT_GE(summary["flows"][flow]["completed"].get<int>(), 1) << flow;
    EXPECT_EQ(summary["flows"][flow]["failed"], 0) << flow;
  }
  // Every match saves its play time.
  const auto& playTime = summary["scripts"]["ke_DataBase"]["kinds"]["typ 3"];
  ASSERT_TRUE(playTime.is_object()) << summary["scripts"]["ke_DataBase"].dump(2);
  // Both match flows save time: one completed match and one completed match-hud require two
  // answered saves, no more and no fewer.
  EXPECT_EQ(playTime["answered"].get<int>(), summary["flows"]["match"]["completed"].get<int>() +
                                                 summary["flows"]["match-hud"]["completed"].get<int>());
  for (const char* script : {"ke_Init", "ke_BanList", "ke_Login", "ke_RegisterWithEmail", "ke_ChangePassword",
                             "ke_DataBase", "ke_Support", "custom_UserLimit"}) {
    ASSERT_TRUE(summary["scripts"].contains(script)) << script;
    // Requests above 0 show that the script was reached, a p99 above 0 that its replies were
    // timed.
    EXPECT_GT(summary["scripts"][script]["requests"].get<int>(), 0) << script;
    EXPECT_GT(summary["scripts"][script]["latencyMs"]["p99"].get<double>(), 0.0) << script;
  }
}

TEST(PlayE2e, FivePlayersThroughEveryFlowOnTheEmbeddedServer) {
  const TempFolder scratch("rask-play-e2e-embedded");
  const std::string folder = scratch.Path().string();
  // Without --server the run brings its own embedded server. The three files land in the scratch
  // folder and are read back below.
  const PlayRun run =
      RunPlay({"--players", "5", "--seed", "11", "--json", folder + "/summary.json", "--transcript",
               folder + "/transcript.txt", "--analytics", folder + "/analytics.jsonl"},
              {{"RASK_SECRET_KEY", ""}}, RunLimit);
  // Checked first, because the exit code and the files mean something only if the process ended by
  // itself.
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr << run.Stdout;
  EXPECT_NE(run.Stdout.find("5 players, 5 finished every flow"), std::string::npos) << run.Stdout;
  EXPECT_NE(run.Stdout.find("p99 ms"), std::string::npos);
  EXPECT_NE(run.Stdout.find("  typ 3 play time"), std::string::npos) << run.Stdout;
  EXPECT_NE(run.Stderr.find("embedded server"), std::string::npos);

  // With exceptions turned off, broken JSON yields a discarded value, which the next line reports
  // as a plain failure instead of a throw.
  const auto summary = nlohmann::json::parse(ReadText(folder + "/summary.json"), nullptr, false);
  ASSERT_FALSE(summary.is_discarded());
  EXPECT_EQ(summary["embeddedServer"], true);
  EXPECT_EQ(summary["seed"], 11);
  ExpectEveryFlowCompleted(summary);
  // The embedded server's starting coins pay for a clan: created, then scored.
  ASSERT_TRUE(summary["scripts"].contains("ke_Clan"));
  EXPECT_GE(summary["scripts"]["ke_Clan"]["requests"].get<int>(), 2);
  // One analytics event per press on an instrumented canvas, each a JSON line.
  ASSERT_TRUE(summary["analyticsEvents"].is_number_integer());
  EXPECT_GT(summary["analyticsEvents"].get<int>(), 0);
  EXPECT_EQ(summary["analyticsEvents"], summary["instrumentedPresses"]);
  std::istringstream events(ReadText(folder + "/analytics.jsonl"));
  int lines = 0;
  // Each line must parse by itself, so an event split over two lines fails. The counter rises once
  // per line and has to match the summary's number in the end.
  for (std::string line; std::getline(events, line); ++lines) {
    const auto event = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(event.is_discarded()) << line;
    EXPECT_EQ(event["event"], "USER_INTERACTION_UI");
    EXPECT_TRUE(event["parameters"]["SYSTEM_WIDTH"].is_number_integer()) << line;
  }
  EXPECT_EQ(lines, summary["analyticsEvents"].get<int>());

  // Player 1's transcript tells the main path in the order it was seen.
  const std::string transcript = ReadText(folder + "/transcript.txt");
  std::size_t at = 0;
  // Each search starts at the last hit, so a line that appears only earlier does not count:
  // process start 3 has to follow the controls editor, not merely exist. The typed password shows
  // as stars. The game process starts again before the shop purchase, the remembered sign-in and
  // the sign-in with the new password.
  for (const char* line : {"start   game process start 1",
                           "panel   LoginCanvas/Panels/SignIn shown",
                           "flow    startup completed",
                           "type \"************\" into LoginCanvas/Panels/SignUp/Password",
                           "status  Sign In success!",
                           "scene   MainMenu (1)",
                           "flow    profile-nick completed",
                           "flow    shop-browse completed",
                           "flow    shop-no-coins completed",
                           "start   game process start 2",
                           "flow    shop-buy completed",
                           "shop    notification: <b><size=20>PURCHASE COMPLETE</size></b>",
                           "flow    coin-pack completed",
                           "scene   ClanMenu (3)",
                           "flow    clan-create completed",
                           "scene   Match (4)",
                           "flow    match completed",
                           "scene   ControlEditor (8)",
                           "label   match control FireButton",
                           "flow    controls-editor completed",
                           "start   game process start 3",
                           "flow    remembered-sign-in completed",
                           "status  Summited!",
                           "flow    password-change completed",
                           "flow    support-check completed",
                           "flow    sign-out completed",
                           "start   game process start 4",
                           "flow    sign-in-new-password completed"}) {
    const std::size_t found = transcript.find(line, at);
    ASSERT_NE(found, std::string::npos) << "after position " << at << ": " << line << "\n" << transcript;
    at = found;
  }
  // The scripted match, after the first match: what the HUD showed.
  at = transcript.find("flow    match completed");
  // The search goes back to the end of the first match, because the list above has already moved
  // on to the last sign-in. The respawn notice and the kill cam must come before the icon after
  // the respawn, so both the death and the return are seen, in this order.
  for (const char* line :
       {"hud     weapon icon after the spawn: ", "hud     weapon icon after next: ", "hud     camera roll ",
        "hud     camera level", "hud     music volume 0.80 at fade end",
        "label   MatchCanvas/Notice: RESPAWN IN: 3",
        "label   MatchCanvas/KillCamUI/Spectating: <size=8>SPECTATING:</size>",
        "hud     weapon icon after the respawn: ", "flow    match-hud completed"}) {
    const std::size_t found = transcript.find(line, at);
    ASSERT_NE(found, std::string::npos) << "after position " << at << ": " << line << "\n" << transcript;
    at = found;
  }
  EXPECT_NE(transcript.find("[frame "), std::string::npos);
}

TEST(PlayE2e, FivePlayersAgainstASeparatelyStartedServer) {
  const TempFolder scratch("rask-play-e2e-serve");
  const std::string folder = scratch.Path().string();
  const std::string secret = "e2e-play-shared-secret";
  // Both check and sign the Facebook players' tokens with it.
  const std::string socialTokenKey = "e2e-play-social-token-key";
  // The server and the players are separate processes that each read a key file of their own, both
  // with the same key; what is read from a pipe is gone for a second reader.
  const SecretPipe serversKey(socialTokenKey);
  const SecretPipe playersKey(socialTokenKey);
  // The server credits the receipts of the players' local app store.
  const std::string receiptKey = "e2e-play-receipt-key";
  const SecretPipe serversReceiptKey(receiptKey);
  const SecretPipe playersReceiptKey(receiptKey);
  LoopbackServer server;
  ASSERT_TRUE(server.Start(
      secret, {"--social-token-key-file", serversKey.File(), "--receipt-key-file", serversReceiptKey.File()}))
      << server.Output();
  // The address goes on the command line, the shared secret through the environment and the two
  // keys through files, so no secret stands among the arguments.
  const PlayRun run =
      RunPlay({"--players", "5", "--server", server.BaseUrl(), "--social-token-key-file", playersKey.File(),
               "--receipt-key-file", playersReceiptKey.File(), "--json", folder + "/summary.json", "--quiet"},
              {{"RASK_SECRET_KEY", secret}}, RunLimit);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_TRUE(run.Stdout.empty()) << "--quiet prints no table: " << run.Stdout;
  const auto summary = nlohmann::json::parse(ReadText(folder + "/summary.json"), nullptr, false);
  ASSERT_FALSE(summary.is_discarded());
  EXPECT_EQ(summary["embeddedServer"], false);
  EXPECT_EQ(summary["server"], server.BaseUrl());
  ExpectEveryFlowCompleted(summary);
  // At least one pack must be credited, which needs the same receipt key on both sides; the other
  // full runs do not check this tally.
  EXPECT_GE(summary["tallies"]["coin packs credited"].get<int>(), 1) << summary["tallies"].dump();
  server.Stop();
}

// The server's own default: new accounts confirm their address when the
// game asks, and the shipped game asks.
const std::vector<std::string> ConfirmsEmail = {"--email-verification", "client"};

TEST(PlayE2e, OnADefaultServerThePlayersConfirmTheirAddressFromTheMailbox) {
  const TempFolder scratch("rask-play-e2e-mailbox");
  const std::string folder = scratch.Path().string();
  const std::string secret = "e2e-play-mailbox-secret";
  const std::string socialTokenKey = "e2e-play-mailbox-social-token-key";
  const SecretPipe serversKey(socialTokenKey);
  const SecretPipe playersKey(socialTokenKey);
  // A copy is extended, since the bad-input test uses the shared list as it stands.
  std::vector<std::string> serverOptions = ConfirmsEmail;
  serverOptions.insert(serverOptions.end(), {"--social-token-key-file", serversKey.File()});
  LoopbackServer server;
  ASSERT_TRUE(server.Start(secret, serverOptions)) << server.Output();
  // The server leaves its mail in this folder and the players look for it there through --mailbox,
  // so both need access to the same file system.
  const std::string outbox = (server.Folder() / "outbox").string();
  const PlayRun run =
      RunPlay({"--players", "5", "--server", server.BaseUrl(), "--mailbox", outbox, "--social-token-key-file",
               playersKey.File(), "--json", folder + "/summary.json", "--transcript",
               folder + "/transcript.txt", "--quiet"},
              {{"RASK_SECRET_KEY", secret}}, RunLimit);
  ASSERT_FALSE(run.TimedOut);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  const auto summary = nlohmann::json::parse(ReadText(folder + "/summary.json"), nullptr, false);
  ASSERT_FALSE(summary.is_discarded());
  ExpectEveryFlowCompleted(summary);
  // One link opened per new account: the registrations and the first Facebook sign-in.
  const auto& flows = summary["flows"];
  // The facebook-again flow returns to an account that exists already, so it is left out. Four
  // registrations and one first Facebook sign-in, say, need five answered links.
  const int accounts = flows["register"]["completed"].get<int>() + flows["facebook"]["completed"].get<int>();
  ASSERT_TRUE(summary["scripts"].contains("verify_email")) << summary["scripts"].dump(2);
  EXPECT_EQ(summary["scripts"]["verify_email"]["answered"], accounts);

  const std::string transcript = ReadText(folder + "/transcript.txt");
  std::size_t at = 0;
  // The order proves the detour: the account is reported inactive, the link is opened, the notice
  // is closed, and only then does the sign-in succeed and the registration finish.
  for (const char* line : {"status  Your account is not active yet", "action  open the link mailed to",
                           "press LoginCanvas/Panels/NotActive/BackButton", "status  Sign In success!",
                           "flow    register completed"}) {
    const std::size_t found = transcript.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << transcript;
    at = found;
  }
  EXPECT_EQ(transcript.find("token="), std::string::npos) << "the link's token stays out of the transcript";
  server.Stop();
}

// Finds a local port without a listener, to stand for an unreachable server. The zeroed address
// asks for port 0, so the system picks a free one; getsockname tells which, and closing the socket
// gives it back. The number is stored in network byte order and is converted before it is
// returned.
std::uint16_t ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // This argument works both ways: it must hold the buffer's size going in.
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

TEST(PlayE2e, BadInputEndsTheRunWithAClearMessageAndNothingHangs) {
  const TempFolder scratch("rask-play-e2e-bad");
  const std::string folder = scratch.Path().string();
  // The three servers run side by side, each set up to fail the players in its own way: a secret
  // they do not know, a game version they do not have, and addresses they cannot confirm.
  LoopbackServer wrongSecret;
  ASSERT_TRUE(wrongSecret.Start("the-servers-secret")) << wrongSecret.Output();
  LoopbackServer outdated;
  ASSERT_TRUE(outdated.Start("outdated-run-secret", {"--game-version", "9.9"})) << outdated.Output();
  LoopbackServer confirming;
  ASSERT_TRUE(confirming.Start("confirming-run-secret", ConfirmsEmail)) << confirming.Output();

  struct Case {
    const char* what;
    std::string server;
    std::string secret;
    const char* says;
  };
  // Each row pairs a server and a secret with a piece of the message the run must end with. Where
  // a server runs, only the wrong-secret row differs from the server's own secret, so the other
  // messages cannot stem from a mismatch.
  const Case cases[] = {
      {"unreachable", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/php/", "unreachable-run-secret",
       "cannot reach the server"},
      {"wrong secret", wrongSecret.BaseUrl(), "not-the-servers-secret", "the shared secret"},
      {"outdated", outdated.BaseUrl(), "outdated-run-secret", "outdated game version"},
      // Without --mailbox nobody can confirm an address: said at the first refused sign-in.
      {"e-mail confirmation", confirming.BaseUrl(), "confirming-run-secret",
       "asks new accounts to confirm their e-mail address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases write to the same summary file, so finding the case's own message there also shows
    // that the run replaced the summary before it.
    const PlayRun run = RunPlay({"--players", "3", "--server", c.server, "--json", folder + "/summary.json"},
                                {{"RASK_SECRET_KEY", c.secret}}, BadInputLimit);
    ASSERT_FALSE(run.TimedOut) << run.Stderr;
    // 1 stands for a run that failed, 2 for arguments refused as a usage error, as at the end of
    // this test.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Stderr.find(c.says), std::string::npos) << run.Stderr;
    EXPECT_EQ(run.Stderr.find(c.secret), std::string::npos) << "the secret is never shown";
    const auto summary = nlohmann::json::parse(ReadText(folder + "/summary.json"), nullptr, false);
    ASSERT_FALSE(summary.is_discarded());
    // The message has to reach both readers: people through standard error and scripts through the
    // summary.
    EXPECT_NE(summary["fatal"].get<std::string>().find(c.says), std::string::npos);
  }
  {
    // A second run against the confirming server checks that the message names both ways out, the
    // server's option and the players' own.
    const PlayRun run = RunPlay({"--players", "3", "--server", confirming.BaseUrl()},
                                {{"RASK_SECRET_KEY", "confirming-run-secret"}}, BadInputLimit);
    EXPECT_NE(run.Stderr.find("--email-verification never"), std::string::npos) << run.Stderr;
    EXPECT_NE(run.Stderr.find("--mailbox DIR"), std::string::npos) << run.Stderr;
  }
  if (const std::string mentions = outdated.Output(); !mentions.empty()) {
    EXPECT_EQ(mentions.find("the-servers-secret"), std::string::npos);
  }

  // Zero players is refused as an argument, so no server is needed to get the usage text and exit
  // code 2.
  const PlayRun usage = RunPlay({"--players", "0"}, {}, BadInputLimit);
  EXPECT_EQ(usage.ExitCode, 2);
  EXPECT_NE(usage.Stderr.find("usage: rask play"), std::string::npos) << usage.Stderr;
}

}  // namespace
}  // namespace rask::play::e2e
