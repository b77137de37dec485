#pragma once
// The framework's end of a match, as the game's match scene uses it. At the
// end of the match (the end-of-round summary) it saves the local player's
// match (SaveData, StopAndSaveTime, SaveNewCoins, SetClanScore, in that
// order); when the player leaves early it saves the progress and the play
// time only. Either way it then fades the screen out and, once the fade is
// opaque, waits frame by frame until the data store has no save in flight
// (IsRunningTask) before it loads the lobby, so the last saves complete.
// Without a data store nothing is saved and the match is left at once after
// the fade.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/engine/ui/CanvasGroup.h"

namespace rask {

// The local player's part of one match: amounts gained in the match.
struct MatchResult {
  std::int32_t Score = 0;
  std::int32_t Kills = 0;
  std::int32_t Deaths = 0;
  std::int32_t Coins = 0;
};

class ke_MatchEnd : public engine::Component {
 public:
  // ---- set by the scene ----
  // The closing fade; optional (then the wait begins at once).
  engine::Ref<engine::ui::CanvasGroup> FadeAlpha;
  // Alpha gained per second of the closing fade.
  float FadeSpeed = 2.0F;

  // The end-of-round summary: all four saves, then the way out. Does
  // nothing while the match is already being left.
  void FinishMatch(MatchResult result);
  // The player leaves early: progress and play time, then the way out.
  void LeaveMatch(MatchResult result);
  // Fade, wait for the saves, load the lobby.
  engine::Task LeaveSequence();

  bool IsLeaving() const { return leaving; }
  // True from the opaque fade until the saves are done.
  bool IsWaitingForSaves() const { return waitingForSaves; }

 private:
  void SaveProgress(const MatchResult& result);
  void StartLeaving();

  bool leaving = false;
  bool waitingForSaves = false;
};

}  // namespace rask
