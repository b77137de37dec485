#pragma once
// The match's room menu as this game's scenes play it headless: it starts
// the player's play-time measurement when the match scene starts, keeps the
// local player's score, kills, deaths and earned coins for the match, and
// hands them to the framework's end-of-match flow when the match ends or the
// player leaves.

#include <cstdint>

#include "game/framework/ke_MatchEnd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class MatchRoom : public engine::Component {
 public:
  static constexpr std::int32_t ScorePerKill = 100;
  static constexpr std::int32_t CoinsPerKill = 10;

  // ---- set by the scene ----
  engine::Ref<ke_MatchEnd> MatchEnd;
  engine::Ref<engine::ui::Text> ScoreText;  // optional

  const MatchResult& Result() const { return result; }

  void AddKill();
  void AddDeath();
  // The end of the match: the end-of-round summary and the way out.
  void EndMatch();
  // The player leaves before the end.
  void Leave();

 protected:
  // RecordTime on the data store, when there is one.
  void Start() override;

 private:
  void Refresh();

  MatchResult result;
};

}  // namespace rask
