/*
 * Fills a result row and keeps a copy of its clan with a reference to the search, so that Join can
 * later send that clan back.
 */
#include "platform/framework/clan/ke_ClanSearchResult.h"

#include <string>

namespace rask {

void ke_ClanSearchResult::Set(const ke_ClanSummary& info, ke_ClanSearch& search, bool canJoin) {
  clan = info;
  owner = engine::Ref<ke_ClanSearch>(search);
  if (auto* name = NameText.Get()) name->SetText(info.Name);
  if (auto* count = MembersText.Get()) count->SetText(std::to_string(info.Members) + " members");
  if (auto* join = JoinButton.Get()) join->SetActive(canJoin);
}

void ke_ClanSearchResult::Join() {
  if (ke_ClanSearch* search = owner.Get()) search->Join(clan);
}

}  // namespace rask
