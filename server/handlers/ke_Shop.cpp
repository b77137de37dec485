// Buying an item with coins. The client sends the price and the whole new
// purchases list; the server trusts neither: the price must be the
// catalogue's, the new list must be the stored one with exactly one
// purchasable item appended that the player does not own yet, and the store
// takes the coins and writes the list in one transaction, only if the list
// did not change in the meantime.

#include <algorithm>

#include "protocol/Fields.h"
#include "protocol/PurchasesList.h"
#include "protocol/Replies.h"
#include "protocol/RequestHash.h"
#include "server/handlers/FieldReader.h"
#include "server/handlers/HandlerSupport.h"
#include "server/handlers/Scripts.h"
#include "server/shop/ShopCatalog.h"
#include "server/store/Store.h"

namespace rask::server {

namespace pf = protocol::field;

ScriptReply ke_Shop::Handle(const ScriptRequest& request) {
  const FieldReader fields(request.Form);
  auto name = fields.Text(pf::Name, limit::Name);
  if (!name) return reply::BadRequest(name.ErrorText());
  if (!RequestHashMatches(request, protocol::subject::ShopPurchase(name.Value()),
                          services.settings.SecretKey)) {
    return reply::BadHash();
  }
  auto id = fields.Int(pf::Id);
  auto coins = fields.Int(pf::Coins);
  auto line = fields.Text(pf::Line, limit::PurchasesLine);
  if (!id || !coins || !line) {
    return reply::BadRequest(!id ? id.ErrorText() : !coins ? coins.ErrorText() : line.ErrorText());
  }
  auto account = services.store.FindAccountById(id.Value());
  if (!account) return ReplyForStoreError(account.Err());
  if (!account.Value() || account.Value()->Name != name.Value()) {
    return reply::Refused("User not found.", "not_found");
  }
  if (account.Value()->IsBanned || account.Value()->Status == AccountStatus::Banned) {
    return BannedReply(services, *account.Value());
  }
  auto sent = protocol::DecompilePurchases(line.Value());
  if (!sent) return reply::BadRequest("\"line\" is not a purchases list");
  auto owned = protocol::DecompilePurchases(account.Value()->Purchases);
  if (!owned)
    return reply::StoreError("the stored purchases list of account " + std::to_string(id.Value()) +
                             " is malformed");

  const auto& before = owned.Value();
  const auto& after = sent.Value();
  if (after.size() != before.size() + 1 || !std::equal(before.begin(), before.end(), after.begin())) {
    return reply::Refused("The purchase must add exactly one item to your purchases.", "bad_line");
  }
  const ke_ShopPurchase& item = after.back();
  if (protocol::OwnsPurchase(before, static_cast<ShopItemType>(item.TypeID), item.ID)) {
    return reply::Refused("You already own this item.", "owned");
  }
  const auto price = services.shop.PriceOf(item);
  if (!price) return reply::Refused("This item is not for sale.", "not_for_sale");
  if (coins.Value() != *price)
    return reply::Refused("The price does not match the shop's price.", "wrong_price");

  // The list is stored in its canonical form, whatever spacing the client used.
  const std::string newLine = protocol::CompilePurchases(after);
  const std::string reference = std::to_string(item.TypeID) + "," + std::to_string(item.ID);
  auto bought = services.store.BuyItem(id.Value(), account.Value()->Purchases, newLine, *price, reference);
  if (!bought) return ReplyForStoreError(bought.Err());
  switch (bought.Value().Outcome) {
    case ShopOutcome::Bought:
      return reply::Token(protocol::token::Done);
    case ShopOutcome::Insufficient:
      return reply::Refused("Not enough coins.", "insufficient");
    case ShopOutcome::LineChanged:
      return reply::Refused("Your purchases changed meanwhile, please reopen the shop.", "line_changed");
    case ShopOutcome::NotFound:
      return reply::Refused("User not found.", "not_found");
  }
  return reply::StoreError("unknown shop outcome");
}

}  // namespace rask::server
