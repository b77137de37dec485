#pragma once
// Deployment settings of the outreach pieces, from the settings asset
// "Outreach" (content/Outreach.json):
//
//   {"FeedbackFormUrl": "https://forms.example/...", "ServerBaseUrl": "https://game.example"}
//
// Both are the deployer's values; the shipped asset leaves them empty and
// nothing is built in. An empty ServerBaseUrl means the server of the
// account settings' PhpHostPath.

#include <string>
#include <string_view>

namespace rask::engine {
class Engine;
}

namespace rask {

struct OutreachSettings {
  static constexpr std::string_view AssetName = "Outreach";

  // Full address of the feedback form on the outside forms service.
  std::string FeedbackFormUrl;
  // Scheme and host of the game's web server, e.g. "https://game.example",
  // for a user-limit script that is not on the account scripts' server.
  std::string ServerBaseUrl;

  // Reads the asset through the engine's resources; a missing asset, or a
  // field that is missing or not text, reads as empty.
  static OutreachSettings Load(engine::Engine& engine);
};

}  // namespace rask
