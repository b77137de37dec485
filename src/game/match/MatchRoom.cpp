/*
 * Keeps one MatchResult as the match's running tally: a kill or a death changes it and then
 * redraws the score line. Both ways out hand that same tally to the end-of-match component, and do
 * nothing when none is set.
 */
#include "game/match/MatchRoom.h"

#include <string>

#include "datastore/ke_DataBase.h"

namespace rask {

void MatchRoom::Start() {
  if (ke_DataBase* store = ke_DataBase::Instance()) store->RecordTime();
  Refresh();
}

void MatchRoom::AddKill() {
  // Two kills give 200 score and 20 coins.
  result.Kills += 1;
  result.Score += ScorePerKill;
  result.Coins += CoinsPerKill;
  Refresh();
}

void MatchRoom::AddDeath() {
  result.Deaths += 1;
  Refresh();
}

void MatchRoom::EndMatch() {
  if (auto* end = MatchEnd.Get()) end->FinishMatch(result);
}

void MatchRoom::Leave() {
  if (auto* end = MatchEnd.Get()) end->LeaveMatch(result);
}

void MatchRoom::Refresh() {
  if (auto* label = ScoreText.Get()) {
    label->SetText("Score " + std::to_string(result.Score) + "  Kills " + std::to_string(result.Kills) +
                   "  Deaths " + std::to_string(result.Deaths));
  }
}

}  // namespace rask
