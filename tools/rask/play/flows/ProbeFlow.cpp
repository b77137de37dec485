/*
 * Waits some frames and then sends one GET whose reply handler decides the result. An HTTP or
 * transport error, a reply without a version and a version that differs from the local GameData
 * fail the step, checked in that order. A match leaves a note with the address and the version.
 */
#include "tools/rask/play/flows/ProbeFlow.h"

#include "backend/ke_LoginProDataBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "protocol/InitReply.h"
#include "tools/rask/play/PlayMetrics.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"

namespace rask::play {

Flow ProbeFlow(int warmUpFrames) {
  Flow flow("probe");
  flow.Then(WaitFrames(warmUpFrames));
  flow.Then(HttpGet(
      "GET the init script",
      [](PlayerSession&) {
        ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
        // Without the settings object the URL is an empty string, not a null dereference.
        return settings != nullptr ? settings->GetUrl(URLType::Init) : std::string();
      },
      [](PlayerSession& player, const net::HttpRequest& request) {
        if (request.IsTransportError() || request.IsHttpError()) {
          return StepResult::Fail("the init script failed: " + request.ErrorText());
        }
        const auto reply = protocol::ParseInitReply(request.Body());
        // This has to come before the comparison below, which dereferences the version.
        if (!reply.Version) {
          player.Metrics().RecordError(ErrorKind::UnexpectedReply, "ke_Init", "no version in the reply");
          return StepResult::Fail("the init reply has no version: " + request.Body());
        }
        auto gameData = player.Engine().GetResources().LoadJson("GameData");
        // GameData that cannot be loaded gives an empty version, which fails against a non-empty
        // one from the server.
        const std::string version =
            gameData ? engine::JsonField<std::string>(gameData.Value(), "GameVersion", "") : std::string();
        if (*reply.Version != version) {
          // The words the login scene logs, so the run's diagnosis reads it alike.
          player.Engine().GetLog().Warning("Outdated version: " + version + " - " + *reply.Version);
          return StepResult::Fail("outdated game version");
        }
        player.Note("label", "init: address " + reply.Address + ", game version " + *reply.Version);
        return StepResult::Done();
      }));
  return flow;
}

}  // namespace rask::play
