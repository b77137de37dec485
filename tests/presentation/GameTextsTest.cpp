// The game texts against a copy of the table kept here, and the one-pass
// placeholder filling the screens use on them.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "presentation/TextFormat.h"
#include "presentation/ke_GameTexts.h"

namespace rask {
namespace {

// Pins the game's fixed texts to literal copies and checks FormatText, which puts arguments into
// numbered placeholders. The first two tests read the shared ke_GameTexts instance, one through
// pointers to its string fields and one through its arrays, so a changed character fails until the
// table and the copy here agree. The last test passes table texts and small edge cases through
// FormatText and compares the whole result.
TEST(GameTextsTest, EveryFieldReadsAsWrittenMarkupIncluded) {
  // Pairs a pointer to a string field with its expected text, so one loop can read them all. A
  // field without a row here is not checked, so a new text needs its own row and a higher count
  // below.
  const std::vector<std::pair<std::string ke_GameTexts::*, std::string>> expected = {
      {&ke_GameTexts::Players, "Players"},
      {&ke_GameTexts::TDM, "Team Death Match"},
      {&ke_GameTexts::FFA, "Free For All"},
      {&ke_GameTexts::CTF, "Capture The Flag"},
      {&ke_GameTexts::SND, "Search And Destroy"},
      {&ke_GameTexts::CP, "Cover Point"},
      {&ke_GameTexts::GR, "Gun Race"},
      {&ke_GameTexts::LSM, "Last Man Standing"},
      {&ke_GameTexts::ELIM, "Elimination"},
      {&ke_GameTexts::PickUpMedicalKit, "Pick up medical kit"},
      {&ke_GameTexts::PickUpAmmoKit, "Pick up Ammo"},
      {&ke_GameTexts::PickUpWeapon, "Pick up <color=#70ABFF>{0}</color>"},
      {&ke_GameTexts::PickUpWeaponEquipped, "<color=#70ABFF>{0}</color> is already equipped."},
      {&ke_GameTexts::PlayerStart, "PLAYER STAR:\n<size=9><color=black>{0}</color></size>"},
      {&ke_GameTexts::Killed, "Killed"},
      {&ke_GameTexts::HeadShot, "HeadShot!"},
      {&ke_GameTexts::JoinedInMatch, "Joined in the match"},
      {&ke_GameTexts::LeftOfMatch, "Left of match"},
      {&ke_GameTexts::CommittedSuicide, "Has committed suicide"},
      {&ke_GameTexts::DeathByFall, "Death by Fall"},
      {&ke_GameTexts::KilledEnemy, "Killed Enemy"},
      {&ke_GameTexts::HeatShotBonus, "HeadShot Bonus"},
      {&ke_GameTexts::JoinIn, "Join in "},
      {&ke_GameTexts::GRPlayerWinning, "PLAYER WINNING:\n<size=10><color=black>{0} | {1}/{2}</color></size>"},
      {&ke_GameTexts::NoLimit, "No Limit"},
      {&ke_GameTexts::Spectating, "Spectating"},
      {&ke_GameTexts::KillingInAction, "KILLED IN ACTION"},
      {&ke_GameTexts::ServerMesagge, "[Server]"},
      {&ke_GameTexts::OpenChatStart, "[Server]: Press 'T' or 'Y' for open chat box"},
      {&ke_GameTexts::NoOneWonName, "No One"},
      {&ke_GameTexts::AFKWarning, "You are AFK, you will be kicked in: {0}"},
      {&ke_GameTexts::FinalOneMatch, "Return to Lobby in"},
      {&ke_GameTexts::FinalRounds, "Next Round in"},
      {&ke_GameTexts::FinalWinner, "Won this round!"},
      {&ke_GameTexts::NoRoomsCreated, "THERE ARE NO ROOMS CREATED YET, CREATE ONE TO PLAY."},
      {&ke_GameTexts::Spectators, "<b>{0}</b> SPECTATORS"},
      {&ke_GameTexts::WaitingPlayers, "WAITING FOR PLAYERS <b>{0} OF {1}</b>"},
      {&ke_GameTexts::RespawnIn, "RESPAWN IN: {0}"},
      {&ke_GameTexts::LoadingLocalContent, "LOADING LOCAL GAME CONTENT..."},
      {&ke_GameTexts::ConnectingToGameServer, "CONNECTING TO R.A.S.K SERVER..."},
      {&ke_GameTexts::DisconnectCause,
       "<size=25><b>OOPS!</b></size>\nCOULD NOT CONNECT TO THE SERVER.\nCAUSE: {0}"},
      {&ke_GameTexts::StartingOfflineRoom, "Starting Offline Room"},
      {&ke_GameTexts::CaptureTheFlag, "Has capture Flag"},
      {&ke_GameTexts::ObtainedFlag, "Obtained at the {0} flag"},
      {&ke_GameTexts::CoverPointTime, "TAKING POINT IN: <b>{0}</b>"},
      {&ke_GameTexts::FireTypeAuto, "AUTO"},
      {&ke_GameTexts::FireTypeSemi, "SEMI"},
      {&ke_GameTexts::FireTypeSingle, "SINGLE"},
      {&ke_GameTexts::RoomsCreated, "<b>ROOMS CREATED:</b> {0}"},
      {&ke_GameTexts::PlayersOnline, "<b>PLAYERS ONLINE:</b> {0}"},
      {&ke_GameTexts::PlayersPlaying, "<b>PLAYERS PLAYING:</b> {0}"},
      {&ke_GameTexts::PlayersInLobby, "<b>PLAYERS IN LOBBY:</b> {0}"},
      {&ke_GameTexts::KickConfirmation, "{0} HAS BEEN KICKED!"},
      {&ke_GameTexts::KickFailed, "{0} HAS NOT BEEN KICKED!"},
      {&ke_GameTexts::VoteBy, "VOTE BY: {0}"},
      {&ke_GameTexts::KickQuestion, "KICK '{0}'?"},
      {&ke_GameTexts::YouVote, "YOU VOTE {0}"},
      {&ke_GameTexts::Kills, "Kills"},
      {&ke_GameTexts::Deaths, "Deaths"},
      {&ke_GameTexts::Score, "Score"},
      {&ke_GameTexts::TimePlayed, "Time Played"},
      {&ke_GameTexts::WinMatch, "Win Match: +{0}"},
      {&ke_GameTexts::TotalScore, "Total Score"},
  };
  // Guards the list itself: a row dropped or added by accident stops the test before the
  // comparison starts.
  ASSERT_EQ(expected.size(), 63U);
  const ke_GameTexts& texts = ke_GameTexts::Instance();
  // The field pointer is applied to the shared instance; a failure prints both strings, which is
  // how the differing row is found.
  for (const auto& [field, text] : expected) EXPECT_EQ(texts.*field, text);
  // Compares addresses, not contents: a second table with the same texts would pass the loop above
  // but fail here.
  EXPECT_EQ(&ke_GameTexts::Instance(), &texts) << "one table, filled once";
}

TEST(GameTextsTest, TheArraysHoldTheFilteringChoicesAndTheBotNamePool) {
  const ke_GameTexts& texts = ke_GameTexts::Instance();
  // Array equality covers the order as well as the words, so swapping two options fails even
  // though the same three remain.
  EXPECT_EQ(texts.AntiStropicOptions, (std::array<std::string, 3>{"Disable", "Enable", "Force Enable"}));
  // The order matters, because the names are compared index by index and not as a set.
  const std::vector<std::string> names = {
      "John",    "William",  "Michael",  "Jason",    "Aaron",  "Angie",   "Benjamin", "Cody",     "Dany",
      "Gao",     "Jacob",    "Jeese",    "Katherin", "Lee",    "Massimo", "Oliver",   "Pride",    "Sarah",
      "Thomas",  "Tuan",     "Johnson",  "Nuri",     "Patick", "Derek",   "Felix",    "Harry",    "Ian",
      "Jani",    "Petroske", "Kyler",    "Marco",    "Rosa",   "Santos",  "Astrid",   "Elvis",    "Mueller",
      "Ryan",    "Komatsu",  "Vladimir", "Yank",     "Albert", "Maxwell", "Daria",    "Ethan",    "Jake",
      "Holm",    "Tobiass",  "Karen",    "David",    "Moly",   "Charlie", "Bruno",    "Dayanara", "Blanca",
      "Juan",    "Jose",     "Sthepen",  "Tim",      "Xuan",   "Alex",    "Jenskin",  "Boris",    "Morrison",
      "Blaga",   "Umer",     "Eva",      "Grace",    "Park",   "Jesper",  "Kim",      "Karl",     "Knut",
      "Rusell",  "Elmer",    "Ricardo",  "Bertha",   "Ferris", "Mateo",   "Ronaldo",  "Amy",      "Ariana",
      "Marlene", "Alfred",   "Andy",     "Calvin",   "Ron",    "Bill",    "Biji",     "Billi",    "Lfti",
      "Beebo",   "Kipper",   "Sam",      "Turk",     "Jick",   "Tiger",   "Sparrow"};
  // Checks this test's own copy first, so a name lost while editing the list is not mistaken for a
  // change in the game's pool.
  ASSERT_EQ(names.size(), 97U);
  // Must hold before the loop, which indexes both lists with one counter and would otherwise read
  // past the end of the shorter one.
  ASSERT_EQ(texts.RandomNames.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(texts.RandomNames[i], names[i]) << "index " << i;
  // Index 96 is the last of the 97 names, so the pool's end is pinned by a literal as well as by
  // the loop.
  EXPECT_EQ(texts.RandomNames[96], "Sparrow");
}

TEST(GameTextsTest, PlaceholdersAreFilledInOnePass) {
  // A pattern, the arguments in placeholder order and the full expected result; the number of
  // arguments also picks the call made below.
  struct Case {
    std::string text;
    std::vector<std::string> args;
    std::string expected;
  };
  // Inserted text must not be scanned again: "{0}{1}" with "{1}" and "{0}" gives "{1}{0}", while
  // replacing one index after the other would give "{0}{0}". An index beyond the arguments, as
  // "{2}" with one argument, stays as written, and so do braces that hold no number or are not
  // closed. A repeated index is filled at each place.
  const std::vector<Case> cases = {
      {ke_GameTexts::Instance().GRPlayerWinning,
       {"Alex", "12", "20"},
       "PLAYER WINNING:\n<size=10><color=black>Alex | 12/20</color></size>"},
      {"KICK '{0}'?", {"{1}", "x"}, "KICK '{1}'?"},
      {"{0}{1}", {"{1}", "{0}"}, "{1}{0}"},
      {"{0} and {2}", {"a"}, "a and {2}"},
      {"{x} { } {0", {"a"}, "{x} { } {0"},
      {"{0}{0}", {"ab"}, "abab"},
      {ke_GameTexts::Instance().JoinIn + "Sam", {}, "Join in Sam"},
  };
  for (const Case& c : cases) {
    std::string out;
    // A braced list has its length fixed in the source, so a vector cannot be passed as one; the
    // elements are spelled out for each argument count.
    switch (c.args.size()) {
      case 0:
        out = FormatText(c.text, {});
        break;
      case 1:
        out = FormatText(c.text, {c.args[0]});
        break;
      case 2:
        out = FormatText(c.text, {c.args[0], c.args[1]});
        break;
      // Reads exactly three arguments. A row with four would lose its last one here, so longer
      // rows need a branch of their own.
      default:
        out = FormatText(c.text, {c.args[0], c.args[1], c.args[2]});
        break;
    }
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace rask
