/*
 * Builds the ranking reply: the top players in the store's order and, when a name is sent, that
 * player's own place. A finished body is kept in answers under count and name, so a repeated
 * request can skip the store. Errors and an empty ranking return earlier and are not kept.
 */
#include <algorithm>
#include <utility>

#include "protocol/Fields.h"
#include "protocol/RankingReply.h"
#include "protocol/Replies.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/store/Store.h"

namespace rask::server {

ScriptReply ke_Ranking::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto top = fields.IntOr(protocol::field::Top, protocol::RankingDefaultTop);
  auto name = fields.TextOr(protocol::field::Name, limit::Name, "");
  if (!top || !name) {
    return reply::BadRequest(!top ? top.ErrorText() : name.ErrorText());
  }
  // Out-of-range counts are pulled in, not refused: 0 becomes 1. Clamping before the lookup lets
  // oversized counts share one kept answer per name.
  const int count = std::clamp(top.Value(), 1, protocol::RankingMaxTop);
  if (auto kept = answers.Find(count, name.Value())) {
    return reply::Ok(std::move(*kept), std::string(protocol::token::Success));
  }
  auto players = services.store.TopPlayers(count);
  if (!players) {
    return ReplyForStoreError(players.Err());
  }
  if (players.Value().empty()) {
    return reply::Code(static_cast<std::int32_t>(protocol::LoginErrorCode::NoUserInRanking));
  }
  protocol::RankingReply ranking;
  std::int64_t place = 0;
  // Places run from 1 without gaps, so players with equal scores still get different ones.
  for (const auto& player : players.Value()) {
    ranking.Lines.push_back(
        {++place, player.Nick, player.Kills, player.Deaths, player.Score, player.PlayTime, player.ClanId});
  }
  if (!name.Value().empty()) {
    auto own = services.store.PlayerRank(name.Value());
    if (!own) {
      return ReplyForStoreError(own.Err());
    }
    ranking.OwnPlace = own.Value();
  }
  std::string body = protocol::FormatRankingReply(ranking);
  // Must precede the return, which moves body away.
  answers.Keep(count, name.Value(), body);
  return reply::Ok(std::move(body), std::string(protocol::token::Success));
}

}  // namespace rask::server
