#include "tools/rask/play/FacebookTokens.h"

#include <ctime>
#include <utility>

#include "platform/sdk/Facebook.h"
#include "platform/sdk/LocalFacebookSdk.h"
#include "protocol/LocalFacebookToken.h"

namespace rask::play {

Planner WithFacebookTokens(Planner plan, std::string key) {
  auto issue = [key = std::move(key)](const std::string& userId) {
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    auto token = protocol::IssueLocalFacebookToken(userId, now + FacebookTokenLifetimeSeconds, key);
    // An id the stand-in cannot sign gets no token, which the server refuses.
    return token ? std::move(token).Value() : std::string();
  };
  return [plan = std::move(plan), issue](int index, std::mt19937_64& random) {
    PlayerPlan player = plan(index, random);
    player.Setup = [issue, setup = std::move(player.Setup)](PlayerSession& session,
                                                            engine::Engine& engine) -> Status {
      if (setup) RASK_TRY(setup(session, engine));
      // The SDK the plan installed, or the one the game would make itself.
      if (auto* local = dynamic_cast<sdk::LocalFacebookSdk*>(&sdk::Facebook(engine))) {
        local->Configure().IssueToken = issue;
      }
      return Ok();
    };
    return player;
  };
}

}  // namespace rask::play
