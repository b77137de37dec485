/*
 * Builds the table of screen texts and hands out one shared, read-only copy. MakeTexts fills a
 * local record field by field, and Instance keeps the result in a static for the rest of the
 * process. Texts with placeholders are stored unfilled, so a caller passes them through formatting
 * before showing them.
 */
#include "presentation/ke_GameTexts.h"

namespace rask {

namespace {

// Fields are assigned by name, so their order here is free. A field added to the struct without a
// line here still compiles and stays an empty string.
ke_GameTexts MakeTexts() {
  ke_GameTexts t;
  t.Players = "Players";
  t.TDM = "Team Death Match";
  t.FFA = "Free For All";
  t.CTF = "Capture The Flag";
  t.SND = "Search And Destroy";
  t.CP = "Cover Point";
  t.GR = "Gun Race";
  t.LSM = "Last Man Standing";
  t.ELIM = "Elimination";
  t.PickUpMedicalKit = "Pick up medical kit";
  t.PickUpAmmoKit = "Pick up Ammo";
  // The colour tags enclose only the placeholder, so the argument is coloured and the words before
  // it keep the label's own colour.
  t.PickUpWeapon = "Pick up <color=#70ABFF>{0}</color>";
  t.PickUpWeaponEquipped = "<color=#70ABFF>{0}</color> is already equipped.";
  t.PlayerStart = "PLAYER STAR:\n<size=9><color=black>{0}</color></size>";
  t.Killed = "Killed";
  t.HeadShot = "HeadShot!";
  t.JoinedInMatch = "Joined in the match";
  t.LeftOfMatch = "Left of match";
  t.CommittedSuicide = "Has committed suicide";
  t.DeathByFall = "Death by Fall";
  t.KilledEnemy = "Killed Enemy";
  t.HeatShotBonus = "HeadShot Bonus";
  // The trailing space belongs to the text; without it, anything appended would run into the last
  // word.
  t.JoinIn = "Join in ";
  // Takes three arguments in this order: "Ann", "4" and "12" give "Ann | 4/12" on the second line.
  t.GRPlayerWinning = "PLAYER WINNING:\n<size=10><color=black>{0} | {1}/{2}</color></size>";
  t.NoLimit = "No Limit";
  t.Spectating = "Spectating";
  t.KillingInAction = "KILLED IN ACTION";
  t.ServerMesagge = "[Server]";
  // The keys are spelled out in the text, so a change of chat keys has to be repeated here.
  t.OpenChatStart = "[Server]: Press 'T' or 'Y' for open chat box";
  t.NoOneWonName = "No One";
  t.AFKWarning = "You are AFK, you will be kicked in: {0}";
  t.FinalOneMatch = "Return to Lobby in";
  t.FinalRounds = "Next Round in";
  t.FinalWinner = "Won this round!";
  t.NoRoomsCreated = "THERE ARE NO ROOMS CREATED YET, CREATE ONE TO PLAY.";
  t.Spectators = "<b>{0}</b> SPECTATORS";
  t.WaitingPlayers = "WAITING FOR PLAYERS <b>{0} OF {1}</b>";
  t.RespawnIn = "RESPAWN IN: {0}";
  t.LoadingLocalContent = "LOADING LOCAL GAME CONTENT...";
  t.ConnectingToGameServer = "CONNECTING TO R.A.S.K SERVER...";
  // The line breaks make three lines, and only the first has the larger size.
  t.DisconnectCause = "<size=25><b>OOPS!</b></size>\nCOULD NOT CONNECT TO THE SERVER.\nCAUSE: {0}";
  t.StartingOfflineRoom = "Starting Offline Room";
  t.CaptureTheFlag = "Has capture Flag";
  t.ObtainedFlag = "Obtained at the {0} flag";
  t.CoverPointTime = "TAKING POINT IN: <b>{0}</b>";
  t.FireTypeAuto = "AUTO";
  t.FireTypeSemi = "SEMI";
  t.FireTypeSingle = "SINGLE";
  t.RoomsCreated = "<b>ROOMS CREATED:</b> {0}";
  t.PlayersOnline = "<b>PLAYERS ONLINE:</b> {0}";
  t.PlayersPlaying = "<b>PLAYERS PLAYING:</b> {0}";
  t.PlayersInLobby = "<b>PLAYERS IN LOBBY:</b> {0}";
  t.KickConfirmation = "{0} HAS BEEN KICKED!";
  t.KickFailed = "{0} HAS NOT BEEN KICKED!";
  t.VoteBy = "VOTE BY: {0}";
  // The quotes are part of the text: "Ann" gives KICK 'Ann'?
  t.KickQuestion = "KICK '{0}'?";
  t.YouVote = "YOU VOTE {0}";
  t.Kills = "Kills";
  t.Deaths = "Deaths";
  t.Score = "Score";
  t.TimePlayed = "Time Played";
  // The plus sign is already here, so the caller passes the bare number: "50" gives "Win Match:
  // +50".
  t.WinMatch = "Win Match: +{0}";
  t.TotalScore = "Total Score";
  // Keep the order when editing: code that picks an option by its position would otherwise show
  // the wrong label.
  t.AntiStropicOptions = {"Disable", "Enable", "Force Enable"};
  // The array in the header has room for exactly these 97 names. A longer list does not compile,
  // while a shorter one compiles and leaves empty names at the end, so change the size together
  // with the list.
  t.RandomNames = {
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
  return t;
}

}  // namespace

// The language guarantees that the static is built once even if threads race for the first call,
// and the returned reference stays valid until the process shuts down.
const ke_GameTexts& ke_GameTexts::Instance() {
  // The same for every game process and never written after this: one
  // immutable table, built at the first read.
  static const ke_GameTexts texts = MakeTexts();
  return texts;
}

}  // namespace rask
