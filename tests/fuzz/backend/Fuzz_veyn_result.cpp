// Fuzz target: what the client does with a reply body. The first byte picks
// how the request ended (200, 404, 500 or a transport failure); the rest is
// the body. It is classified as every script's reply is, read as metadata
// JSON, and cut into a user record as the sign-in does.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../protocol/FuzzMain.h"
#include "backend/LoginUserInfo.h"
#include "backend/UserClanRecord.h"
#include "backend/VeynResult.h"
#include "backend/ke_UserMetaData.h"
#include "platform/net/FakeHttpClient.h"
#include "protocol/Replies.h"
#include "protocol/Split.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

bool SameRecord(const rask::LoginUserInfo& a, const rask::LoginUserInfo& b) {
  return a.LoginName == b.LoginName && a.NickName == b.NickName && a.ID == b.ID && a.Kills == b.Kills &&
         a.Deaths == b.Deaths && a.Score == b.Score && a.Coins == b.Coins && a.PlayTime == b.PlayTime &&
         a.IP == b.IP && a.SavedIP == b.SavedIP && a.FriendList == b.FriendList &&
         a.UserStatus == b.UserStatus && a.metaData.has_value() == b.metaData.has_value() &&
         a.ShopData.has_value() == b.ShopData.has_value();
}

void ReadUserRecord(std::string_view body) {
  std::vector<std::string> parts;
  for (std::string_view part : rask::protocol::SplitAt(body, '|')) parts.emplace_back(part);
  if (parts.empty() || !rask::protocol::HasToken(parts[0], rask::protocol::token::Success)) {
    return;
  }
  rask::LoginUserInfo record;
  record.LoginName = "before";
  record.FriendList = {"a", "b"};
  record.Coins = 7;
  const rask::LoginUserInfo before = record;
  const rask::Status filled = record.ParseFullData(parts);
  // A refused record leaves the signed-in state exactly as it was.
  Check(filled.IsOk() || SameRecord(record, before));
  const auto clan = rask::UserClanRecord::FromRecordParts(parts);
  if (filled) {
    Check(record.ShopData.has_value() && record.metaData.has_value());
    // Both read the same 16 parts; one accepting them and the other not
    // would sign players in without a clan record.
    Check(clan.IsOk());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  // A client per input: the fake remembers every request it ever started.
  const auto http = std::make_shared<rask::net::FakeHttpClient>();
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  auto request = http->Post("http://game.test/php/ke_Login.php", {});
  const int ending = data[0] % 4;
  if (ending == 3) {
    http->Fail(request, rask::net::TransportError::Timeout);
  } else {
    http->Respond(request, body, ending == 0 ? 200 : ending == 1 ? 404 : 500);
  }

  const rask::VeynResult result(request);
  const bool success = body.starts_with(rask::protocol::token::Success);
  if (ending != 0) {
    Check(result.isError());
  } else {
    Check(result.resultState ==
          (success ? rask::VeynResult::Status::Success : rask::VeynResult::Status::Unknown));
  }
  const std::string text = result.Text();
  if (ending != 3) {
    Check(text == (success ? body.substr(rask::protocol::token::Success.size()) : body));
  }
  Check(result.isEqual(text));
  (void)result.FromJson<rask::ke_UserMetaData>();
  (void)rask::ke_UserMetaData::FromJson(text);
  if (ending == 0) {
    ReadUserRecord(body);
  }
  return 0;
}
