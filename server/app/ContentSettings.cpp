/*
 * Merges two JSON files of the content folder into the server configuration, then settles the
 * handlers' values. Version and starting coins already configured win over the content, whereas
 * script names and clan price found in the content replace what the configuration holds. Unusable
 * fields are skipped, but a malformed file stops the merge with an error.
 */
#include "server/app/ContentSettings.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rask::server {

namespace {

// The settings asset's field for each endpoint's script name, in endpoint order.
constexpr std::array<const char*, protocol::ScriptCount> ScriptNameFields = {
    "LoginPhp",   "RegisterPhp",     "DataBasePhp",   "RankingPhp",     "InitPhp",
    "BanListPhp", "BanPhp",          "ResetPassword", "ChangePassword", "RequestUser",
    "SupportPhp", "DataBaseCreator", "ClanPhp",       "ShopPhp"};

// The file as a JSON object; null (where every lookup misses) when the file is absent.
Result<nlohmann::json> ReadObject(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nlohmann::json();
  std::ostringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off: bad syntax, an empty file included, yields a discarded
  // value, which the next check reports as Corrupt.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    return MakeError(ErrorCode::Corrupt, path.string() + " is not a JSON object");
  }
  return doc;
}

std::optional<std::int32_t> NonNegativeInt32(const nlohmann::json& doc, const char* field) {
  const auto found = doc.find(field);
  // Only integers written as such count: 5 passes, while 5.0 and "5" are treated as absent.
  if (found == doc.end() || !found->is_number_integer()) return std::nullopt;
  const auto value = found->get<std::int64_t>();
  // Checked in 64 bits before narrowing, so 2147483648 is dropped instead of wrapping to a
  // negative number.
  if (value < 0 || value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

Status ApplyContentSettings(ServerConfig& config) {
  if (!config.ContentFolder.empty()) {
    auto gameData = ReadObject(config.ContentFolder / "GameData.json");
    if (!gameData) return gameData.Err();
    const nlohmann::json& game = gameData.Value();
    if (!config.GameVersion && game.contains("GameVersion") && game["GameVersion"].is_string()) {
      config.GameVersion = game["GameVersion"].get<std::string>();
    }
    if (!config.StartingCoins) config.StartingCoins = NonNegativeInt32(game, "StartingCoins");

    auto loginSettings = ReadObject(config.ContentFolder / "LoginDataBasePro.json");
    if (!loginSettings) return loginSettings.Err();
    const nlohmann::json& login = loginSettings.Value();
    // The index links the two arrays, so the order of ScriptNameFields must match that of
    // config.ScriptNames.
    for (std::size_t i = 0; i < ScriptNameFields.size(); ++i) {
      const auto field = login.find(ScriptNameFields[i]);
      // An empty name counts as missing and leaves the present script name in place.
      if (field != login.end() && field->is_string() && !field->get<std::string>().empty()) {
        config.ScriptNames[i] = field->get<std::string>();
      }
    }
    // The price is tested as an optional, so a price of 0 is still taken over.
    if (const auto price = NonNegativeInt32(login, "CreateClanPrice"))
      config.Handlers.CreateClanPrice = *price;
  }
  // Reached without a content folder as well, so the handlers get definite values either way.
  config.Handlers.DefaultGameVersion = config.GameVersion.value_or("1.0");
  config.Handlers.StartingCoins = config.StartingCoins.value_or(0);
  return Ok();
}

}  // namespace rask::server
