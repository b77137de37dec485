// Progress saves: the match totals (kills, deaths, score), free text values
// under a key, and the user metadata, which is one such value.

#include <utility>

#include "backend/VeynResult.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "protocol/Fields.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"

namespace rask {

namespace {

// Holds the progress save's place in TasksRunning and isSavingData for as
// long as the task's frame lives, so that a task stopped with its object
// does not leave the end-of-match screen waiting for ever.
class ProgressSaveInFlight {
 public:
  explicit ProgressSaveInFlight(ke_DataBase& owner) : store(owner) {
    ++owner.TasksRunning;
    owner.isSavingData = true;
  }
  ~ProgressSaveInFlight() {
    if (ke_DataBase* owner = store.Get()) {
      --owner->TasksRunning;
      owner->isSavingData = false;
    }
  }
  ProgressSaveInFlight(const ProgressSaveInFlight&) = delete;
  ProgressSaveInFlight& operator=(const ProgressSaveInFlight&) = delete;

 private:
  engine::Ref<ke_DataBase> store;
};

}  // namespace

void ke_DataBase::SaveData() {
  if (!IsSignedIn()) return;
  StartTask("IESaveData", IESaveData());
}

std::optional<engine::TaskHandle> ke_DataBase::SaveData(std::int32_t score, std::int32_t kills,
                                                        std::int32_t deaths) {
  if (!IsSignedIn()) return std::nullopt;
  LocalUser->SetNewData(score, kills, deaths);
  return StartTask("IESaveData", IESaveData());
}

engine::Task ke_DataBase::IESaveData() {
  // The save in flight sends the totals added meanwhile once it has its reply.
  if (isSavingData) {
    progressDirty = true;
    co_return;
  }
  engine::Engine& engine = GetEngine();
  const std::shared_ptr<LoginUserInfo> user = LocalUser;
  net::HttpClient* http = engine.Http();
  if (!MaySendFor(user, "the progress") || !HasSettings("save the progress")) co_return;
  if (http == nullptr) {
    engine.GetLog().Error("ke_DataBase: no HTTP client, cannot save the progress");
    co_return;
  }

  const ProgressSaveInFlight inFlight(*this);
  do {
    progressDirty = false;
    protocol::Form form =
        protocol::ProgressSaveForm(user->LoginName, user->Kills, user->Deaths, user->Score, Data->SecretKey);
    net::HttpRequestPtr request = http->Post(DataBaseURL(), std::move(form).TakeFields());
    co_await request;

    if (request->Failed()) {
      engine.GetLog().Error(request->ErrorText());
    } else if (protocol::HasToken(request->Body(), protocol::token::Success)) {
      engine.GetLog().Info("<color=green>User data save!</color>");
      FireUpdateData();
    } else {
      engine.GetLog().Info(request->Body());
    }
    request.reset();
  } while (progressDirty && MaySendFor(user, "the progress saved meanwhile"));
  progressDirty = false;
}

Status ke_DataBase::SaveValue(std::string key, SaveValueArgument value, std::function<void()> callBack) {
  engine::Log& log = GetEngine().GetLog();
  const std::string* text = std::get_if<std::string>(&value);
  if (text == nullptr) {
    log.Error("SaveValue: the value for \"" + key + "\" is not text; nothing sent");
    return MakeError(ErrorCode::Invalid, "SaveValue takes text values only");
  }
  const std::shared_ptr<LoginUserInfo> user = LocalUser;
  if (!IsSignedInAs(user) || !HasSettings("save a value")) {
    log.Warning("SaveValue: no signed-in player, \"" + key + "\" not saved");
    if (callBack) callBack();
    return MakeError(ErrorCode::NotFound, "no signed-in player to save a value for");
  }

  protocol::Form form = protocol::SaveValueForm(user->ID, user->ID, key, *text, Data->SecretKey);
  WebRequest().POST(DataBaseURL(), std::move(form),
                    [key = std::move(key), callBack = std::move(callBack)](const VeynResult& result) {
                      if (result.isError()) {
                        result.PrintError();
                      } else if (result.isEqual(protocol::token::Save)) {
                        engine::LogInfo(key + " value saved!");
                      } else {
                        result.Print();
                      }
                      if (callBack) callBack();
                    });
  return Ok();
}

void ke_DataBase::SaveUserMetaData(std::function<void()> callBack) {
  // A record without metadata saves the metadata of a new record.
  const ke_UserMetaData metaData =
      LocalUser != nullptr && LocalUser->metaData ? *LocalUser->metaData : ke_UserMetaData{};
  // SaveValue reports a missing player itself and still calls back.
  static_cast<void>(SaveValue(std::string(protocol::MetaDataKey), metaData.ToString(), std::move(callBack)));
}

}  // namespace rask
