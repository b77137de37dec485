// Play time and clan score: the time of each match is added to the player's
// total on the server, and the match score is reported for the player's clan.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "backend/ke_DataBaseUtils.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"

namespace rask {

namespace {

// Holds the play-time save's place in TasksRunning for as long as the task's
// frame lives (a task stopped with its object gives it back too).
class PlayTimeSaveInFlight {
 public:
  explicit PlayTimeSaveInFlight(ke_DataBase& owner) : store(owner) { ++owner.TasksRunning; }
  ~PlayTimeSaveInFlight() {
    if (ke_DataBase* owner = store.Get()) --owner->TasksRunning;
  }
  PlayTimeSaveInFlight(const PlayTimeSaveInFlight&) = delete;
  PlayTimeSaveInFlight& operator=(const PlayTimeSaveInFlight&) = delete;

 private:
  engine::Ref<ke_DataBase> store;
};

}  // namespace

void ke_DataBase::RecordTime() { StartPlayTime = static_cast<float>(GetEngine().GetTime().GameTime()); }

void ke_DataBase::StopAndSaveTime() {
  if (!IsSignedIn() || !(StartPlayTime > 0.0F)) return;
  const double elapsed = std::floor(GetEngine().GetTime().GameTime() - static_cast<double>(StartPlayTime));
  if (!(elapsed >= 1.0)) return;
  const auto seconds = elapsed >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
                           ? std::numeric_limits<std::int32_t>::max()
                           : static_cast<std::int32_t>(elapsed);
  // The framework stops the clock at several exits of one match; moving the
  // start past the seconds sent keeps each second in one save only.
  StartPlayTime = static_cast<float>(static_cast<double>(StartPlayTime) + seconds);
  StartTask("SetPlayTime", SetPlayTime(seconds));
}

engine::Task ke_DataBase::SetPlayTime(std::int32_t plusSeconds) {
  engine::Engine& engine = GetEngine();
  const std::shared_ptr<LoginUserInfo> user = LocalUser;
  net::HttpClient* http = engine.Http();
  if (!MaySendFor(user, "the play time") || !HasSettings("save the play time")) co_return;
  if (http == nullptr) {
    engine.GetLog().Error("ke_DataBase: no HTTP client, cannot save the play time");
    co_return;
  }

  const PlayTimeSaveInFlight inFlight(*this);
  protocol::Form form = protocol::PlayTimeForm(user->LoginName, plusSeconds, Data->SecretKey);
  net::HttpRequestPtr request = http->Post(DataBaseURL(), std::move(form).TakeFields());
  co_await request;

  if (request->Failed()) {
    engine.GetLog().Error(request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::PlayTimeSaved)) {
    const std::int64_t total = std::int64_t{user->PlayTime} + plusSeconds;
    user->PlayTime = total > std::numeric_limits<std::int32_t>::max()
                         ? std::numeric_limits<std::int32_t>::max()
                         : static_cast<std::int32_t>(total);
    engine.GetLog().Info("Save Time: " + std::to_string(plusSeconds) + " Total Play Time: " +
                         ke_DataBaseUtils::TimeFormat(static_cast<float>(user->PlayTime)));
    FireUpdateData();
  } else {
    engine.GetLog().Info(request->Body());
  }
  request.reset();
}

void ke_DataBase::SetClanScore(std::int32_t newScore) {
  if (!IsSignedIn() || !LocalUser->Clan || !LocalUser->Clan->HasClan()) return;
  StartTask("SetScoreToClan", SetScoreToClan(newScore));
}

engine::Task ke_DataBase::SetScoreToClan(std::int32_t newScore) {
  engine::Engine& engine = GetEngine();
  net::HttpClient* http = engine.Http();
  if (!MaySendFor(LocalUser, "the clan score") || !LocalUser->Clan || !HasSettings("send the clan score")) {
    co_return;
  }
  if (http == nullptr) {
    engine.GetLog().Error("ke_DataBase: no HTTP client, cannot send the clan score");
    co_return;
  }

  protocol::Form form = protocol::ClanScoreForm(LocalUser->Clan->ClanID, newScore, Data->SecretKey);
  net::HttpRequestPtr request = http->Post(Data->GetUrl(URLType::Clans), std::move(form).TakeFields());
  co_await request;

  if (request->Failed()) {
    engine.GetLog().Error(request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::Done)) {
    engine.GetLog().Info("Clan Score update");
  } else {
    engine.GetLog().Info(request->Body());
  }
  request.reset();
}

}  // namespace rask
