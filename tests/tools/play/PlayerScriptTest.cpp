// Scripted players: steps through the real UI path, time-outs, restarts on
// the same stored settings, unexpected replies, and how paths are chosen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "game/Widgets.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/net/FakeHttpClient.h"
#include "tools/rask/play/PlayMetrics.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/Transcript.h"
#include "tools/rask/play/flows/FlowCatalog.h"

namespace rask::play {
namespace {

// A one-screen game: a name field, a button that shows what was typed, and
// a status line.
Status InstallTinyGame(PlayerSession&, engine::Engine& engine) {
  // Registering only ties index 0 to a builder; LoadScene(0) below is what brings the scene up. A
  // failed registration is returned at once, so the load is not tried on a scene that is not
  // there.
  if (auto s = engine.GetScenes().Register(
          0, "Tiny",
          [](engine::Engine& e) {
            engine::GameObject& canvas = engine::ui::CreateCanvas(e, "Canvas");
            auto& name = MakeInput(e, "Name", canvas, {0.0F, 200.0F});
            MakeInput(e, "Password", canvas, {0.0F, 300.0F}, engine::ui::InputField::ContentType::Password);
            auto& status = MakeLabel(e, "Status", canvas, {0.0F, -200.0F});
            // The button's callback keeps Refs, not C++ references, and tests both before use, so
            // a press with either object gone does nothing.
            MakeButton(e, "Go", canvas, {0.0F, 0.0F}, "Go",
                       [field = engine::Ref<engine::ui::InputField>(name),
                        label = engine::Ref<engine::ui::Text>(status)] {
                         if (field && label) label->SetText("hello " + field->GetText());
                       });
          });
      !s) {
    return s;
  }
  return engine.GetScenes().LoadScene(0);
}

// Gives each test its own settings folder, fake HTTP client, metrics and transcript. All players
// made within one test share these four, so counts and transcript entries add up across them.
class ScriptedPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cases run in parallel processes whose heaps may hand out the same addresses (sanitizer
    // builds do): the pid keeps their folders apart.
    folder =
        std::filesystem::temp_directory_path() / ("rask-play-script-test-" + std::to_string(getpid()) + "-" +
                                                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(folder);
  }
  // Runs after the test body has returned, so the players that are local to it are destroyed
  // before their folder goes.
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Builds a player on the tiny game without starting it; the caller calls Start and then ticks
  // it. The player reports into the fixture's metrics and transcript, so it must not outlive the
  // fixture. Without a status argument the watch is a default one that names no refusal of the
  // tiny game.
  std::unique_ptr<PlayerSession> MakePlayer(PlayerScript script, StatusLineWatch status = {}) {
    SessionConfig config;
    config.StatusLine = std::move(status);
    // The path is the same on each call, so a second player in the same test opens the settings
    // the first one left.
    config.SettingsFile = (folder / "player.settings").string();
    config.Http = http;
    config.HostPath = "http://game.test/php/";
    config.SecretKey = "test-secret";
    config.Setup = InstallTinyGame;
    auto player = std::make_unique<PlayerSession>(std::move(config), std::move(script), metrics);
    // Canvas/Status is named to the observer as a status line, which is why its text turns up in
    // the transcript under the kind "status".
    player->SetTranscript(&transcript,
                          std::make_unique<ScreenObserver>(std::vector<std::string>{"Canvas/Status"}));
    return player;
  }

  // Ticks until the script ends; false when it did not within the limit.
  static bool RunToEnd(PlayerSession& player, int ticks = 3000) {
    // The cap turns a script that hangs into a failed assertion. At 30 frames a second, the rate
    // by which half a second is 15 frames, the default 3000 ticks are 100 seconds of game time,
    // and a limit of 100 ticks is a little over three.
    for (int i = 0; i < ticks && !player.Finished(); ++i) player.Tick();
    return player.Finished();
  }

  // The kind must match exactly, the text only in part, so a test can name the piece it cares
  // about and leave out the rest of the entry.
  bool TranscriptHas(const std::string& kind, const std::string& text) const {
    for (const auto& entry : transcript.Entries()) {
      if (entry.Kind == kind && entry.Text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::filesystem::path folder;
  std::shared_ptr<net::FakeHttpClient> http = std::make_shared<net::FakeHttpClient>();
  PlayMetrics metrics;
  TranscriptWriter transcript;
};

// Goes all the way round: text typed into a field, a press that runs the button's callback, and
// the label that callback writes. It then checks the outcome, the metrics and the transcript of
// the same run.
TEST_F(ScriptedPlayer, TypesAndPressesThroughTheUserInterface) {
  PlayerScript script;
  Flow flow("greet");
  // The last argument marks the text as secret: the transcript gets one asterisk for each
  // character, 13 for this password, while the field gets the real text.
  flow.Then(TypeInto("Canvas/Password", "hunter2secret", true));
  flow.Then(TypeInto("Canvas/Name", "bob"));
  flow.Then(Press("Canvas/Go"));
  // This text can only appear if the name reached the field and the press ran the callback, so the
  // wait proves both earlier steps.
  flow.Then(WaitForText("Canvas/Status", "hello bob"));
  script.Add(std::move(flow));
  auto player = MakePlayer(std::move(script));
  ASSERT_TRUE(player->Start());
  ASSERT_TRUE(RunToEnd(*player));

  ASSERT_TRUE(player->Succeeded()) << player->Script().Outcomes()[0].Why;
  EXPECT_EQ(metrics.Flows().at("greet").Completed, 1U);
  EXPECT_TRUE(TranscriptHas("action", "type \"bob\" into Canvas/Name"));
  EXPECT_TRUE(TranscriptHas("action", "press Canvas/Go"));
  EXPECT_TRUE(TranscriptHas("status", "hello bob"));
  EXPECT_TRUE(TranscriptHas("flow", "greet completed"));
  EXPECT_TRUE(TranscriptHas("action", "type \"*************\" into Canvas/Password"));
  // Looks through entries of every kind, not only the typing action, since the screen observer
  // writes to the same transcript and could give the password away too.
  for (const auto& entry : transcript.Entries()) {
    EXPECT_EQ(entry.Text.find("hunter2secret"), std::string::npos)
        << "a typed password never shows: " << entry.Text;
  }
  // Masking must touch the transcript alone. If the asterisks were typed into the field, the game
  // would sign in with the wrong password.
  EXPECT_EQ(player->Engine().Find("Canvas/Password")->GetComponent<engine::ui::InputField>()->GetText(),
            "hunter2secret");
}

TEST_F(ScriptedPlayer, ATimedOutStepFailsItsFlowAndSkipsTheRest) {
  PlayerScript script;
  Flow waits("waits");
  waits.Then(WaitForObject("Canvas/Nowhere", 0.5));
  script.Add(std::move(waits));
  Flow later("later");
  // The Go button exists, so this step would succeed if it ran. That makes the flow's Skipped
  // state the result of the earlier failure and nothing else.
  later.Then(Press("Canvas/Go"));
  script.Add(std::move(later));
  auto player = MakePlayer(std::move(script));
  ASSERT_TRUE(player->Start());
  ASSERT_TRUE(RunToEnd(*player, 100)) << "half a second is 15 frames";

  const auto& outcomes = player->Script().Outcomes();
  // Checked with ASSERT because the lines below index both outcomes. A flow that never ran still
  // gets an outcome of its own.
  ASSERT_EQ(outcomes.size(), 2U);
  EXPECT_EQ(outcomes[0].State, FlowState::Failed);
  EXPECT_EQ(outcomes[0].FailedStep, "wait for Canvas/Nowhere");
  EXPECT_NE(outcomes[0].Why.find("timed out"), std::string::npos);
  EXPECT_EQ(outcomes[1].State, FlowState::Skipped);
  EXPECT_EQ(metrics.Flows().at("later").Skipped, 1U);
  EXPECT_FALSE(player->Succeeded());
}

TEST_F(ScriptedPlayer, ARestartKeepsTheStoredSettingsAndStartsAFreshGame) {
  PlayerScript script;
  Flow flow("restart");
  flow.Then(WaitForObject("Canvas/Status"));
  // The step leaves two marks: one in the stored settings, which must outlive the restart, and one
  // on the label, which must not.
  flow.Then(Do("remember something", [](PlayerSession& player) {
    auto stored = player.Engine().StoredSettings().SetString("RASK.test", "kept");
    player.Engine().Find("Canvas/Status")->GetComponent<engine::ui::Text>()->SetText("before");
    // A failed write ends the flow here with its own error text, instead of showing up later as a
    // wait that times out.
    return stored ? StepResult::Done() : StepResult::Fail(stored.ErrorText());
  }));
  flow.Then(RestartGame());
  flow.Then(WaitUntil("a new game on the old settings", [](PlayerSession& player) {
    // The three conditions belong together. Starts counts the first start too, so 2 means one
    // restart; the setting shows that the store was kept; the empty label shows that the scene was
    // built anew, since the old one said "before".
    return player.Starts() == 2 && player.Engine().StoredSettings().GetString("RASK.test") == "kept" &&
           TextAt(player.Engine(), "Canvas/Status").empty();
  }));
  script.Add(std::move(flow));
  auto player = MakePlayer(std::move(script));
  ASSERT_TRUE(player->Start());
  ASSERT_TRUE(RunToEnd(*player));
  ASSERT_TRUE(player->Succeeded()) << player->Script().Outcomes()[0].Why;
  EXPECT_TRUE(TranscriptHas("start", "game process start 2"));
  // The frame count is not left at zero by the restart.
  EXPECT_GT(player->Frames(), 0);
}

// Some texts on the status line mean the server sent something the game does not understand. Such
// a text must end a wait for another text early and be counted as an UnexpectedReply, which on its
// own makes a run exit with 1.
TEST_F(ScriptedPlayer, AnUnexpectedReplyOnTheStatusLineFailsAtOnceAndIsCounted) {
  PlayerScript script;
  Flow flow("sign-in");
  flow.Then(WaitForObject("Canvas/Status"));
  flow.Then(Do("the server sends a page", [](PlayerSession& player) {
    player.Engine().Find("Canvas/Status")->GetComponent<engine::ui::Text>()->SetText("Unknown error: <html>");
    return StepResult::Done();
  }));
  flow.Then(WaitForText("Canvas/Status", "Sign In success!"));
  script.Add(std::move(flow));
  auto player = MakePlayer(std::move(script));
  ASSERT_TRUE(player->Start());
  // Three frames are a tenth of a second at 30 frames a second, enough for the three steps and far
  // too short for a time-out to be what ended the flow.
  for (int i = 0; i < 3; ++i) player->Tick();
  ASSERT_TRUE(player->Finished()) << "no waiting for the time-out";
  EXPECT_EQ(metrics.ErrorCount(ErrorKind::UnexpectedReply), 1U);
  EXPECT_NE(player->Script().Outcomes()[0].Why.find("Unknown error: <html>"), std::string::npos);
}

// The tiny game's status line, where "Refused!" is the server's refusal.
StatusLineWatch TinyStatusLine() {
  // The first member lists the paths to watch, the second decides whether a text is a refusal. The
  // comparison is exact, so "Working..." or an empty line is not one.
  return {{"Canvas/Status"}, [](const std::string& text) { return text == "Refused!"; }};
}

// Plays the server's part by writing straight into the label. The label must exist by then, which
// is why the flows that use this begin with WaitForObject("Canvas/Status").
void SetStatus(PlayerSession& player, const std::string& text) {
  player.Engine().Find("Canvas/Status")->GetComponent<engine::ui::Text>()->SetText(text);
}

// A refusal ends a waiting step only if it is new since the wait began and the step does not allow
// it. Each case changes one of these conditions, and only the first case meets them all.
TEST_F(ScriptedPlayer, ARefusalThatComesUpWhileAStepWaitsEndsItUnlessTheStepExpectsIt) {
  struct Case {
    const char* what;
    std::string before;  // on the status line as the wait begins
    std::string during;  // what the server's answer puts there while it waits
    // Texts the step accepts. An entry need not be the whole line: "Refused" lets "Refused!" pass.
    std::vector<std::string> allowed;
    bool failsAtOnce;
  };
  const Case cases[] = {
      {"a refusal comes up", "", "Refused!", {}, true},
      {"a refusal the step takes in its stride", "", "Refused!", {"Refused"}, false},
      {"a refusal still showing from before", "Refused!", "Refused!", {}, false},
      {"a text that is no refusal", "", "Working...", {}, false},
  };
  // Each case gets a new script and player, so no refusal carries over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerScript script;
    Flow flow("answer");
    flow.Then(WaitForObject("Canvas/Status"));
    flow.Then(Do("the status line before", [c](PlayerSession& player) {
      SetStatus(player, c.before);
      return StepResult::Done();
    }));
    // The step's lambda moves into the player with the script, so the count is shared through a
    // pointer for the test to read it after the run.
    auto polls = std::make_shared<int>(0);
    // Allowing wraps a finished step and hands back one with the same wait plus the accepted
    // texts; an empty list leaves no refusal accepted.
    flow.Then(Allowing(WaitUntil(
                           "wait for the server's answer",
                           [c, polls](PlayerSession& player) {
                             // The text is set on the first poll, when the wait has already begun.
                             // Setting it in the step before would make every refusal an old one,
                             // and the first case could not fail.
                             if (++*polls == 1) SetStatus(player, c.during);
                             // Done on poll 21, well inside the 5 second limit and the 100 ticks
                             // given to RunToEnd, so a wait that is not cut short completes and
                             // never times out.
                             return *polls > 20;
                           },
                           5.0),
                       c.allowed));
    script.Add(std::move(flow));
    auto player = MakePlayer(std::move(script), TinyStatusLine());
    ASSERT_TRUE(player->Start());
    ASSERT_TRUE(RunToEnd(*player, 100));
    const FlowOutcome& outcome = player->Script().Outcomes()[0];
    if (c.failsAtOnce) {
      EXPECT_EQ(outcome.State, FlowState::Failed);
      EXPECT_EQ(outcome.FailedStep, "wait for the server's answer");
      EXPECT_EQ(outcome.Why, "the game shows a refusal: \"Refused!\"");
      // The refusal is put up during poll 1, so a count of 1 means that the step was not polled
      // again afterwards.
      EXPECT_EQ(*polls, 1) << "no waiting for the time-out";
    } else {
      EXPECT_EQ(outcome.State, FlowState::Completed) << outcome.Why;
    }
  }
}

// The reason for a time-out should carry the last thing the player could read, even if it has
// since left the screen. The second half covers a status line that never said anything.
TEST_F(ScriptedPlayer, ATimeOutNamesWhatTheStatusLineLastSaid) {
  PlayerScript script;
  Flow flow("waits");
  flow.Then(WaitForObject("Canvas/Status"));
  flow.Then(Do("the server answers", [](PlayerSession& player) {
    SetStatus(player, "Your account is not active yet");
    return StepResult::Done();
  }));
  // Gives the session frames in which to read the line before the next step clears it.
  flow.Then(WaitFrames(3));
  // Gone from the screen by the time the wait gives up: still what the player read last.
  flow.Then(Do("the scene clears it", [](PlayerSession& player) {
    SetStatus(player, "");
    return StepResult::Done();
  }));
  flow.Then(WaitForObject("Canvas/Nowhere", 0.5));
  script.Add(std::move(flow));
  auto player = MakePlayer(std::move(script), TinyStatusLine());
  ASSERT_TRUE(player->Start());
  ASSERT_TRUE(RunToEnd(*player, 100));
  const std::string& why = player->Script().Outcomes()[0].Why;
  // rfind with position 0 can only match at the very start, so this is a prefix test. The number
  // of seconds that follows is left open.
  EXPECT_EQ(why.rfind("timed out after ", 0), 0U) << why;
  EXPECT_NE(why.find("; the status line last said \"Your account is not active yet\""), std::string::npos)
      << why;

  PlayerScript silent;
  Flow nothing("waits");
  // About 6 frames. Nothing writes to the status line in this script, so the message has no text
  // to quote.
  nothing.Then(WaitForObject("Canvas/Nowhere", 0.2));
  silent.Add(std::move(nothing));
  auto second = MakePlayer(std::move(silent), TinyStatusLine());
  ASSERT_TRUE(second->Start());
  ASSERT_TRUE(RunToEnd(*second, 100));
  EXPECT_NE(second->Script().Outcomes()[0].Why.find("the status line showed nothing"), std::string::npos);
}

// A missing object may still appear, so a press waits for it until its limit. An object of the
// wrong kind will not turn into a text field, so typing into it fails without waiting.
TEST_F(ScriptedPlayer, PressingWhatCannotBePressedFailsOrWaits) {
  PlayerScript script;
  Flow flow("presses");
  // The second argument is the step's own limit in seconds, about 9 frames here, so the test need
  // not sit through the default.
  flow.Then(Press("Canvas/Nowhere", 0.3));
  script.Add(std::move(flow));
  auto player = MakePlayer(std::move(script));
  ASSERT_TRUE(player->Start());
  ASSERT_TRUE(RunToEnd(*player, 100));
  EXPECT_NE(player->Script().Outcomes()[0].Why.find("timed out"), std::string::npos);

  PlayerScript typing;
  Flow typeIntoLabel("type");
  typeIntoLabel.Then(TypeInto("Canvas/Status", "x"));
  typing.Add(std::move(typeIntoLabel));
  auto second = MakePlayer(std::move(typing));
  ASSERT_TRUE(second->Start());
  // Ten ticks are a third of a second, so only a failure that does not wait can end the script in
  // time.
  ASSERT_TRUE(RunToEnd(*second, 10));
  EXPECT_EQ(second->Script().Outcomes()[0].Why, "Canvas/Status is not a text field");
}

// With five players or more, each path is walked at least once whatever the seed, and the same
// seed gives the same choices again.
TEST(FlowCatalog, TheFirstFivePlayersShowEveryPathAndTheSeedRepeatsARun) {
  for (std::uint64_t seed : {1ULL, 2ULL, 99ULL, 123456789ULL}) {
    std::set<PlayerPath> paths;
    for (int index = 0; index < 5; ++index) {
      // Each player has a generator of its own, seeded from the run's seed plus the index, so a
      // player's choices do not depend on how much the others drew.
      std::mt19937_64 random(seed + static_cast<std::uint64_t>(index));
      paths.insert(ChoosePath(index, seed, random));
    }
    // A set drops duplicates, so five entries from five players mean that no path was chosen
    // twice.
    EXPECT_EQ(paths.size(), 5U) << "seed " << seed;
  }
  std::mt19937_64 a(5);
  std::mt19937_64 b(5);
  // Only a is used for this call, and b makes no matching one. The loop below compares the two, so
  // picking the main path must not draw anything that would shift the later choices.
  EXPECT_EQ(ChoosePath(0, 3, a), PlayerPath::Main) << "player 1 tells the main path";
  // From the sixth player on the fixed spread is over. Both generators started from 5 and are used
  // in step, so their choices must agree for each index.
  for (int index = 5; index < 200; ++index) {
    EXPECT_EQ(ChoosePath(index, 3, a), ChoosePath(index, 3, b));
  }
}

// All accounts share one run tag and one generator, as in a run of 1000 players. A clash would
// make one player's registration run into another's.
TEST(FlowCatalog, AccountsAreUniqueWithinARunAndFitTheServersRules) {
  std::mt19937_64 random(1);
  std::set<std::string> names;
  for (int index = 0; index < 1000; ++index) {
    const PlayerAccount account = MakeAccount(index, "a1b2c3", random);
    // insert returns false in second when the name is already there, so this line both collects
    // the names and checks that they are unique.
    EXPECT_TRUE(names.insert(account.UserName).second) << account.UserName;
    EXPECT_EQ(account.UserName.find_first_of(":/ "), std::string::npos);
    EXPECT_EQ(account.Password.find(':'), std::string::npos) << "the remembered session splits at ':'";
    // Equal passwords would make a change of password impossible to tell from no change at all.
    EXPECT_NE(account.Password, account.NewPassword);
    EXPECT_GE(account.Password.size(), 5U);
    EXPECT_NE(account.Email.find('@'), std::string::npos);
  }
}

}  // namespace
}  // namespace rask::play
