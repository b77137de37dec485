#pragma once
// The fixed texts of the match and lobby screens and the pool of bot names.
// The framework's screens read them by field; the kill camera reads
// Spectating. Rich-text tags are part of a text; {0}, {1} and {2} are
// placeholders the caller fills (FormatText). The table is filled once, on
// first use, and never changes.

#include <array>
#include <string>

namespace rask {

struct ke_GameTexts {
  static const ke_GameTexts& Instance();

  std::string Players;
  std::string TDM;
  std::string FFA;
  std::string CTF;
  std::string SND;
  std::string CP;
  std::string GR;
  std::string LSM;
  std::string ELIM;
  std::string PickUpMedicalKit;
  std::string PickUpAmmoKit;
  std::string PickUpWeapon;
  std::string PickUpWeaponEquipped;
  std::string PlayerStart;
  std::string Killed;
  std::string HeadShot;
  std::string JoinedInMatch;
  std::string LeftOfMatch;
  std::string CommittedSuicide;
  std::string DeathByFall;
  std::string KilledEnemy;
  std::string HeatShotBonus;
  std::string JoinIn;
  std::string GRPlayerWinning;
  std::string NoLimit;
  std::string Spectating;
  std::string KillingInAction;
  std::string ServerMesagge;
  std::string OpenChatStart;
  std::string NoOneWonName;
  std::string AFKWarning;
  std::string FinalOneMatch;
  std::string FinalRounds;
  std::string FinalWinner;
  std::string NoRoomsCreated;
  std::string Spectators;
  std::string WaitingPlayers;
  std::string RespawnIn;
  std::string LoadingLocalContent;
  std::string ConnectingToGameServer;
  std::string DisconnectCause;
  std::string StartingOfflineRoom;
  std::string CaptureTheFlag;
  std::string ObtainedFlag;
  std::string CoverPointTime;
  std::string FireTypeAuto;
  std::string FireTypeSemi;
  std::string FireTypeSingle;
  std::string RoomsCreated;
  std::string PlayersOnline;
  std::string PlayersPlaying;
  std::string PlayersInLobby;
  std::string KickConfirmation;
  std::string KickFailed;
  std::string VoteBy;
  std::string KickQuestion;
  std::string YouVote;
  std::string Kills;
  std::string Deaths;
  std::string Score;
  std::string TimePlayed;
  std::string WinMatch;
  std::string TotalScore;

  // Anisotropic filtering choices: Disable, Enable, Force Enable.
  std::array<std::string, 3> AntiStropicOptions;
  // The names bots are given.
  std::array<std::string, 97> RandomNames;
};

}  // namespace rask
