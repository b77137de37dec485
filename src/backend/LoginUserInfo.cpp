#include "backend/LoginUserInfo.h"

#include <limits>

#include "platform/engine/Log.h"
#include "protocol/Fields.h"
#include "protocol/Split.h"
#include "protocol/UserRecord.h"

namespace rask {

namespace {

// Totals stop at the 32-bit limits instead of wrapping into nonsense.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace

protocol::Form& LoginUserInfo::AddData(protocol::Form& form) const {
  form.Add(protocol::field::Kills, Kills)
      .Add(protocol::field::Deaths, Deaths)
      .Add(protocol::field::Score, Score);
  return form;
}

void LoginUserInfo::SetNewData(std::int32_t score, std::int32_t kills, std::int32_t deaths) {
  Score = SaturatingAdd(Score, score);
  Kills = SaturatingAdd(Kills, kills);
  Deaths = SaturatingAdd(Deaths, deaths);
}

void LoginUserInfo::SetFriends(std::string_view line) {
  if (line.empty()) {
    return;
  }
  FriendList.clear();
  for (std::string_view name : protocol::SplitAt(line, '/')) {
    FriendList.emplace_back(name);
  }
}

::rask::Status LoginUserInfo::ParseFullData(const std::vector<std::string>& data) {
  // Everything is read and checked first; the record changes only when the
  // whole text is sound.
  RASK_TRY_ASSIGN(protocol::UserRecord record, protocol::ParseUserRecord(data));
  // Parts read as their defaults still let the player in; the log says why
  // the invitations or the loadouts look empty.
  for (const std::string& warning : record.Warnings) {
    engine::LogWarning(warning);
  }
  LoginName = std::move(record.LoginName);
  NickName = std::move(record.NickName);
  Kills = record.Kills;
  Deaths = record.Deaths;
  Score = record.Score;
  PlayTime = record.PlayTime;
  UserStatus = static_cast<Status>(record.Status);
  ID = record.ID;
  SetFriends(data[9]);
  Coins = record.Coins;
  SavedIP = std::move(record.SavedIP);
  ShopData = UserPurchaseRecord(std::move(record.PurchasesLine), std::move(record.Purchases));
  metaData = ke_UserMetaData{};
  metaData->rawData.WeaponsLoadouts = std::move(record.MetaData.WeaponsLoadouts);
  metaData->rawData.ClassKit = record.MetaData.ClassKit;
  return Ok();
}

}  // namespace rask
