/*
 * Both exits take one path: progress is saved, `leaving` is set, and LeaveSequence runs as a task
 * over several frames until the main menu scene loads. Saves may outlast the call that starts
 * them, so the sequence polls the store. Nothing here resets `leaving`, so one component serves
 * one exit.
 */
#include "game/framework/ke_MatchEnd.h"

#include "backend/SceneIndex.h"
#include "backend/ke_DataBaseUtils.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"

namespace rask {

void ke_MatchEnd::FinishMatch(MatchResult result) {
  if (leaving) return;
  SaveProgress(result);
  if (ke_DataBase* store = ke_DataBase::Instance()) {
    // Zero or negative coins start no coin save; the clan score is passed on even when it is 0.
    if (result.Coins >= 1) store->SaveNewCoins(result.Coins);
    store->SetClanScore(result.Score);
  }
  StartLeaving();
}

void ke_MatchEnd::LeaveMatch(MatchResult result) {
  if (leaving) return;
  SaveProgress(result);
  StartLeaving();
}

void ke_MatchEnd::SaveProgress(const MatchResult& result) {
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr) return;
  static_cast<void>(store->SaveData(result.Score, result.Kills, result.Deaths));
  store->StopAndSaveTime();
}

void ke_MatchEnd::StartLeaving() {
  // Set before the task starts, so a second call returns before it saves the same match again.
  leaving = true;
  StartTask("LeaveSequence", LeaveSequence(), engine::TaskStart::IfNotRunning);
}

engine::Task ke_MatchEnd::LeaveSequence() {
  if (auto* fade = FadeAlpha.Get()) {
    fade->GetGameObject().SetActive(true);
    // Real time: a paused game still gets out of the match.
    const float speed = FadeSpeed > 0.0F ? FadeSpeed : 1.0e6F;
    // Tested anew after each frame, since the fade may be gone when the task resumes.
    while (FadeAlpha && FadeAlpha->Alpha() < 1.0F) {
      FadeAlpha->SetAlpha(FadeAlpha->Alpha() + GetEngine().GetTime().UnscaledDeltaTime() * speed);
      co_await engine::NextFrame();
    }
  }
  waitingForSaves = true;
  while (true) {
    ke_DataBase* store = ke_DataBase::Instance();
    if (store == nullptr || !store->IsRunningTask()) break;
    co_await engine::NextFrame();
  }
  waitingForSaves = false;
  ke_DataBaseUtils::LoadLevel(MainMenuSceneIndex);
}

}  // namespace rask
